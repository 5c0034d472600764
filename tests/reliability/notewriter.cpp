// Writes notes into a book through the record cursor, as the reader's note pane does, and prints each
// note only once the store has said it is written. The kill test trusts every printed line.
//
//   notewriter BOOK SEED               loop until killed: move, edit the note, leave the record
//   notewriter BOOK SEED --typing      the same through the reading session, the notes typed key by key
//                                      and left to the save that follows the typing
//   notewriter BOOK --once ID TEXT     write one note and report the outcome
//   --fsize-limit BYTES                cap the size of every file this process writes

#include "childlimits.h"
#include "reading/readingsession.h"
#include "settings/displaysettings.h"
#include "store/criteria.h"
#include "store/recordcursor.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QRandomGenerator>
#include <QStringList>
#include <QTimer>

#include <cstdio>

namespace {

int fail(const QString &message)
{
    std::fprintf(stderr, "%s\n", message.toUtf8().constData());
    return 1;
}

void printWritten(qint64 id, const QString &note)
{
    std::printf("%lld\t%s\n", static_cast<long long>(id), note.toUtf8().constData());
    std::fflush(stdout);
}

// Moves somewhere else in the book, the way the reader's windows do: by record, by find, by bookmark.
StoreResult wander(RecordCursor &cursor, QRandomGenerator &random)
{
    switch (random.bounded(4)) {
    case 0:
        return cursor.isAtLastRecord() ? cursor.moveFirst() : cursor.moveNext();
    case 1:
        return cursor.isAtFirstRecord() ? cursor.moveLast() : cursor.movePrevious();
    case 2: {
        const auto &ids = cursor.ids();
        return cursor.setBookmark(Bookmark{ids[random.bounded(qsizetype(ids.size()))]});
    }
    default: {
        const auto &ids = cursor.ids();
        return cursor.findFirst(Criteria::equal(BookField::Id, QVariant::fromValue(ids[random.bounded(qsizetype(ids.size()))])));
    }
    }
}

int writeForever(RecordCursor &cursor, quint32 seed)
{
    QRandomGenerator random(seed);
    for (qint64 counter = 1;; ++counter) {
        const qint64 id = cursor.bookmark().id;
        // Long notes now and then, so that writes also grow and shrink the file's pages.
        const int padding = random.bounded(8) == 0 ? random.bounded(6000) : random.bounded(40);
        const QString note = QStringLiteral("note %1 on %2 ").arg(counter).arg(id) + QString(padding, u'x');
        cursor.editNote(note);
        // Half the notes go with the move that leaves the record, half are written where they stand.
        const StoreResult written = random.bounded(2) == 0 ? cursor.update() : wander(cursor, random);
        if (!written)
            return fail(written.message());
        printWritten(id, note);
        if (cursor.hasPendingEdit())
            return fail(QStringLiteral("a note is still pending after it was written"));
        if (const StoreResult moved = wander(cursor, random); !moved)
            return fail(moved.message());
    }
}

// Lets the event loop run for a while, as it does between a reader's keys.
void pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Types each note a few keys at a time and stays on the section: the note is printed once the save that
// follows the typing says it is written. A kill can come in the middle of a note, or of its save.
int typeForever(const QString &path, quint32 seed)
{
    QRandomGenerator random(seed);
    DisplaySettings display;
    ReadingSession reading(display);
    reading.setNoteSaveDelay(15);
    reading.setBookPath(path);
    if (const StoreResult opened = reading.open(); !opened)
        return fail(opened.message());
    bool saved = false;
    QString failure;
    QObject::connect(&reading, &ReadingSession::noteSaved, [&saved] { saved = true; });
    QObject::connect(&reading, &ReadingSession::noteUnsaved, [&failure](const QString &message) { failure = message; });
    const std::vector<qint64> &ids = reading.cursor().ids();
    for (qint64 counter = 1;; ++counter) {
        if (!reading.goTo(ids[std::size_t(random.bounded(qsizetype(ids.size())))]))
            return fail(QStringLiteral("the section could not be reached"));
        const qint64 id = reading.page().sectionId;
        const QString note = QStringLiteral("note %1 on %2 ").arg(counter).arg(id) + QString(random.bounded(60), u'x');
        saved = false;
        for (qsizetype typed = 0; typed < note.size();) {
            typed = std::min(note.size(), typed + 1 + qsizetype(random.bounded(8)));
            reading.setNote(note.left(typed));
            pause(int(random.bounded(8)));
        }
        // A save in a pause of the typing says saved too: only no edit left pending means the whole note is in.
        while ((!saved || reading.hasUnsavedNote()) && failure.isEmpty())
            pause(5);
        if (!failure.isEmpty())
            return fail(failure);
        printWritten(id, note);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--fsize-limit")); at >= 0 && at + 1 < arguments.size()) {
        if (const QString failed = ChildLimits::limitFileSize(arguments.at(at + 1).toLongLong()); !failed.isEmpty())
            return fail(QStringLiteral("cannot limit the file size: ") + failed);
        arguments.remove(at, 2);
    }
    if (arguments.size() < 2)
        return fail(QStringLiteral("usage: notewriter BOOK SEED | BOOK --once ID TEXT [--fsize-limit BYTES]"));

    RecordCursor cursor;
    cursor.setDatabaseName(arguments.at(0));
    cursor.setRecordSource(RecordSource::wholeTable());
    if (const StoreResult opened = cursor.refresh(); !opened)
        return fail(opened.message());
    if (cursor.recordCount() == 0)
        return fail(QStringLiteral("the book has no sections"));

    if (arguments.at(1) == QLatin1String("--once") && arguments.size() == 4) {
        if (const StoreResult found = cursor.setBookmark(Bookmark{arguments.at(2).toLongLong()}); !found)
            return fail(found.message());
        cursor.editNote(arguments.at(3));
        if (const StoreResult written = cursor.update(); !written)
            return fail(written.message() + (cursor.hasPendingEdit() ? QStringLiteral("\npending") : QString()));
        printWritten(cursor.bookmark().id, arguments.at(3));
        return 0;
    }
    if (arguments.size() == 3 && arguments.at(2) == QLatin1String("--typing")) {
        cursor.setDatabaseName(QString()); // the reading session opens the book itself
        return typeForever(arguments.at(0), arguments.at(1).toUInt());
    }
    return writeForever(cursor, arguments.at(1).toUInt());
}
