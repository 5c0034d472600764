#pragma once

#include "import/accessfile.h"
#include "import/jetdatabase.h"
#include "store/booksection.h"
#include "base/storeresult.h"

#include <QString>
#include <cstddef>
#include <functional>
#include <vector>

// Turns an Access book into a Lumivane book without putting the reader's notes at risk. The Access file is only
// read. The new book is written to a temporary file in the target's folder, read back through the record cursor
// and compared field by field with what was read, and only then put in place. A failure at any step removes the
// temporary file, leaves every file that was there as it was, and says which step failed.
class AccessConversion
{
public:
    enum class Step { Reading, Writing, Checking, KeepingOriginal, Placing };

    struct Files
    {
        QString access;    // the Access book, absolute
        QString temporary; // the new book while it is written and checked
        QString target;    // where the new book goes
        QString backup;    // where the original is kept; empty when converting to another file
    };
    // Reads the Access book's sections. By default libmdb reads them inside this process; the reader
    // hands the reading to a child process instead, so that a file that crashes libmdb cannot end it.
    using SectionReader = std::function<StoreResult(const QString &accessPath, std::vector<BookSection> *sections)>;
    // Told as each step begins, with the files as they stand; tests use it to make a step meet a real failure.
    using StepObserver = std::function<void(Step, const Files &)>;

    explicit AccessConversion(const QString &accessPath);

    const QString &accessPath() const { return m_accessPath; }
    AccessFile::Kind kind() const { return m_kind; }
    // The name the original keeps beside the new book: velluna-access-original.mdb, or the first free one of
    // velluna-access-original-2.mdb, -3 and so on. Empty when none is free.
    const QString &backupPath() const { return m_backupPath; }

    // What the reader is asked before anything is done.
    QString question() const;

    // Puts the new book where the Access file was, and keeps the original, byte for byte, at backupPath().
    // The failure is a sentence for the reader that ends by saying the original is unchanged.
    StoreResult convertInPlace();
    // Writes the new book to target, replacing what is there only when the new book is complete and checked.
    StoreResult convertTo(const QString &target);

    // How many sections the last successful conversion wrote.
    int sectionCount() const { return m_sectionCount; }

    void setStepObserver(StepObserver observer) { m_observer = std::move(observer); }
    void setSectionReader(SectionReader reader) { m_reader = std::move(reader); }
    void setReadSize(std::size_t bytes) { m_readSize = bytes; }
    // A hard link keeps the original without copying it; without one the original is copied and the copy checked.
    // Tests turn links off to take the path a file system without them takes.
    void setUseHardLinks(bool use) { m_useHardLinks = use; }

    // The first free backup name for an Access file at path.
    static QString freeBackupPath(const QString &path);

private:
    StoreResult convert(Files files);
    void tell(Step step, const Files &files) const;

    QString m_accessPath;
    AccessFile::Kind m_kind;
    QString m_backupPath;
    StepObserver m_observer;
    SectionReader m_reader;
    std::size_t m_readSize = JetDatabase::defaultReadSize;
    bool m_useHardLinks = true;
    int m_sectionCount = 0;
};
