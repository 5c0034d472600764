/*
 * Keeps a book's title as a name and value row in a table beside the text, and works out the title
 * to show. Writing makes the table and then puts in the row, stopping at the first failure.
 * Reading falls back in steps: titleOf asks storedTitle, and an empty answer sends titleFor to the
 * file's name.
 */
#include "bookfacts.h"

#include "bookconnection.h"
#include "bookobjects.h"
#include "bookschema.h"
#include "base/sentence.h"
#include "sqlstatement.h"

#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>

namespace BookFacts {

StoreResult writeTitle(const BookConnection &book, const QString &title)
{
    if (!book.isOpen())
        return StoreResult::failure(QStringLiteral("No book is open."));
    const auto failed = [&book](const QString &reason) {
        return StoreResult::failure(Sentence::withCause(
            QStringLiteral("The title could not be written to %1").arg(QDir::toNativeSeparators(book.path())), reason));
    };
    if (StoreResult created = execSql(book.handle(), BookObjects::bookFacts); !created)
        return failed(created.message());
    // The title goes in as given; runs of blanks are joined only when it is read.
    SqlStatement insert(book.handle(), QStringLiteral("INSERT OR REPLACE INTO tblBookFacts (name, value) VALUES (?, ?)"));
    insert.bindAll({QString::fromLatin1(titleFact), title});
    if (StoreResult written = insert.run(); !written)
        return failed(written.message());
    return {};
}

QString storedTitle(const BookConnection &book)
{
    if (!book.isOpen())
        return {};
    // A book made before titles has no table: the engine's "no such table" is only that.
    SqlStatement read(book.handle(), QStringLiteral("SELECT value FROM tblBookFacts WHERE name = ? AND typeof(value) = 'text'"));
    if (!read.isPrepared())
        return {};
    read.bind(1, QString::fromLatin1(titleFact));
    if (read.step() != SQLITE_ROW)
        return {};
    return read.columnValue(0).toString().simplified();
}

QString titleFor(const QString &stored, const QString &path)
{
    const QString title = stored.simplified();
    if (!title.isEmpty())
        return title;
    // Letter case counts in this comparison. completeBaseName cuts at the last dot only, so
    // "atlas.v2.mdb" gives "atlas.v2".
    const QFileInfo file(path);
    if (file.fileName() == QLatin1StringView(BookSchema::fileName))
        return QString::fromLatin1(sampleTitle);
    return file.completeBaseName();
}

QString titleOf(const BookConnection &book)
{
    return titleFor(storedTitle(book), book.path());
}

} // namespace BookFacts
