#pragma once

#include <QString>
#include <memory>

class QLockFile;

// The one-writer rule on a book file: whoever holds its lock (the running reader, or makebook while it
// merges notes) is the only program that writes the book. The lock and the reader's socket are named
// from the book's canonical path, so the same book reached by another path (a link, "..") is the same
// lock. A lock left by a program that is gone is taken over at once. QtCore only, so tools can use it.
class BookLock
{
public:
    // Locks live in `folder`, which must be the user's own ($XDG_RUNTIME_DIR/lumivane by default).
    explicit BookLock(const QString &bookPath, const QString &folder = defaultFolder());
    ~BookLock();
    BookLock(const BookLock &) = delete;
    BookLock &operator=(const BookLock &) = delete;

    static QString defaultFolder();

    // The lock file, and the name the holding reader listens on for later starts.
    QString lockPath() const { return m_base + QStringLiteral(".lock"); }
    QString socketName() const { return m_base + QStringLiteral(".socket"); }

    // Takes the lock without waiting; false while a living program holds it, or when the lock file
    // cannot be made at all (heldByAnother() tells the two apart).
    bool tryLock();
    bool isLocked() const;
    bool heldByAnother() const;

    // Who holds the lock, in words ("lumivane, process 4242"), for a message that names it.
    QString holder() const;

private:
    QString m_base;
    std::unique_ptr<QLockFile> m_lock;
};
