// The store as the next start of the program meets it: a process of its own, so that what it knows
// comes only from the book and the state file, and so that a test can kill it in the middle of work.
//
//   storechild open BOOK            open the book; prints "whole" or "header" (how it was checked)
//   storechild note BOOK ID TEXT    write one note through the record cursor; prints "written"
//   storechild build BOOK           open through the record cursor and let the index be built in the
//                                   background; prints "progress DONE TOTAL" after each chunk and
//                                   "ready" once searches use the index, then ends
//
// Any failure prints "refused: MESSAGE" and exits with 3.

#include "store/bookconnection.h"
#include "store/recordcursor.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

int refused(const QString &message)
{
    std::printf("refused: %s\n", message.toUtf8().constData());
    return 3;
}

void say(const QByteArray &line)
{
    std::printf("%s\n", line.constData());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.size() < 2)
        return refused(QStringLiteral("usage: storechild open|note|build BOOK ..."));
    const QString &mode = arguments.at(0);
    const QString &book = arguments.at(1);

    if (mode == QLatin1String("open")) {
        BookConnection connection;
        if (const StoreResult opened = connection.open(book); !opened)
            return refused(opened.message());
        say(connection.checkedWhole() ? "whole" : "header");
        return 0;
    }

    RecordCursor cursor;
    cursor.setDatabaseName(book);
    if (const StoreResult opened = cursor.refresh(); !opened)
        return refused(opened.message());

    if (mode == QLatin1String("note") && arguments.size() == 4) {
        if (const StoreResult found = cursor.setBookmark(Bookmark{arguments.at(2).toLongLong()}); !found)
            return refused(found.message());
        cursor.editNote(arguments.at(3));
        if (const StoreResult written = cursor.update(); !written)
            return refused(written.message());
        say("written");
        return 0;
    }

    if (mode == QLatin1String("build")) {
        QObject::connect(&cursor, &RecordCursor::indexProgress, [](int done, int total) {
            say(QByteArray("progress ") + QByteArray::number(done) + ' ' + QByteArray::number(total));
        });
        QObject::connect(&cursor, &RecordCursor::indexReady, &app, [] {
            say("ready");
            QCoreApplication::quit();
        });
        if (!cursor.isBuildingIndex()) {
            say("ready");
            return 0;
        }
        return app.exec();
    }
    return refused(QStringLiteral("unknown mode %1").arg(mode));
}
