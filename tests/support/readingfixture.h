#pragma once

#include "common/roomcontext.h"
#include "common/session.h"
#include "reading/bookreader.h"
#include "reading/readingsession.h"
#include "support/fakeui.h"
#include "support/testbook.h"
#include "support/testshell.h"

#include <QAction>
#include <QTemporaryDir>
#include <vector>

#include <sqlite3.h>

// Reads one note straight from the file, through a connection of its own.
inline QVariant storedNote(const QString &path, qint64 id)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "SELECT note FROM tblMain WHERE ID = ?", -1, &st, nullptr);
    sqlite3_bind_int64(st, 1, id);
    QVariant value;
    if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 0) != SQLITE_NULL)
        value = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return value;
}

inline QString body(int n)
{
    return QStringLiteral("Section %1 speaks of love and light.").arg(n);
}

// A book of `count` sections, two to a page from page 3 on.
inline std::vector<TestRow> pagedRows(int count)
{
    std::vector<TestRow> rows;
    for (int n = 1; n <= count; ++n)
        rows.push_back({n, romanNumeral(n), 3 + (n - 1) / 2, body(n), QVariant()});
    return rows;
}

// Section `id` with its numeral, on `page`.
inline TestRow row(qint64 id, int page, const QVariant &body, const QVariant &note = QVariant())
{
    return {id, romanNumeral(static_cast<int>(id)), page, body, note};
}

// A reading session on a fixture book, with a stand-in main window for the rooms to talk to: what a room
// needs, and no more, to be attached and driven as the program drives it.
struct Reading
{
    explicit Reading(const std::vector<TestRow> &rows, int paragraphsPerPage = 3)
        : book(rows), path(book.path()), reading(session.display.values()), shell(reading, ui, session.display)
    {
        session.settings = SettingsStore(home.path() + QStringLiteral("/config"));
        session.display.setParagraphsPerPage(paragraphsPerPage);
        InitTables(session);
        reading.setBookPath(path);
    }

    // The window shows, then the book opens on its first page.
    bool start()
    {
        shell.window()->show();
        return bool(reading.open());
    }

    RoomContext room() { return {session, ui, reading, shell, bookReader}; }
    QAction *item(MenuAction action, int slot = 0) { return shell.menuAction(action, slot); }

    qint64 currentId() const { return reading.page().sectionId; }
    bool goTo(qint64 id)
    {
        return reading.goTo(id, ReadingSession::Moved::ByReader, MoveNotice::missingSaid()).moved();
    }
    bool step(ReadingSession::Direction step) { return bool(reading.step(step)); }
    QList<qint64> setIds() const
    {
        const std::vector<qint64> &ids = reading.cursor().ids();
        return QList<qint64>(ids.begin(), ids.end());
    }
    // Only the sections whose body holds `text`, as a query shows them.
    bool narrowTo(const QString &text)
    {
        Query query;
        query.terms.push_back(
            {Query::Connector::And, Criteria::like(BookField::Body, QLatin1Char('*') + text + QLatin1Char('*'))});
        return bool(reading.narrow(query));
    }

    QTemporaryDir home;
    TestBook book;
    QString path;
    Session session;
    FakeUi ui;
    ReadingSession reading;
    BookReader bookReader{reading};
    TestShell shell;
    TestShell *const window = &shell;
};
