#pragma once

#include "app/session.h"
#include "reader/mainwindow.h"
#include "support/fakeui.h"
#include "support/testbook.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>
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

// A main window loaded on a fixture book placed where the reader looks first.
struct Reader
{
    explicit Reader(const std::vector<TestRow> &rows, int paragraphsPerPage = 3)
        : book(rows)
    {
        places.dataHome = home.path();
        places.currentDirectory = home.path() + QStringLiteral("/nowhere");
        places.programDirectory = home.path() + QStringLiteral("/nowhere");
        QDir().mkpath(home.path() + QStringLiteral("/velluna"));
        path = home.path() + QStringLiteral("/velluna/velluna.mdb");
        QFile::copy(book.path(), path);
        session.settings = SettingsStore(home.path() + QStringLiteral("/config"));
        session.display.ParagraphsPerPage = static_cast<qint16>(paragraphsPerPage);
        window = std::make_unique<MainWindow>(session, ui);
    }

    bool start()
    {
        if (!window->load(places))
            return false;
        window->show();
        return window->openBook();
    }

    QAction *item(const char *name) const { return window->findChild<QAction *>(QLatin1String(name)); }

    QTemporaryDir home;
    TestBook book;
    QString path;
    BookPlaces places;
    Session session;
    FakeUi ui;
    std::unique_ptr<MainWindow> window;
};
