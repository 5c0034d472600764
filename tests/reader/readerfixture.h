#pragma once

#include "app/bookopening.h"
#include "common/roomcontext.h"
#include "common/session.h"
#include "reader/mainwindow.h"
#include "reading/bookreader.h"
#include "reading/readingsession.h"
#include "support/fakeui.h"
#include "support/readingfixture.h"
#include "support/testbook.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <vector>

// The main window on a fixture book placed where the reader looks first, loaded as the program loads it.
struct Reader
{
    explicit Reader(const std::vector<TestRow> &rows, int paragraphsPerPage = 3)
        : book(rows), reading(session.display.values())
    {
        places.dataHome = home.path();
        places.currentDirectory = home.path() + QStringLiteral("/nowhere");
        places.programDirectory = home.path() + QStringLiteral("/nowhere");
        QDir().mkpath(home.path() + QStringLiteral("/velluna"));
        path = home.path() + QStringLiteral("/velluna/velluna.mdb");
        QFile::copy(book.path(), path);
        session.settings = SettingsStore(home.path() + QStringLiteral("/config"));
        session.display.setParagraphsPerPage(paragraphsPerPage);
        window = std::make_unique<MainWindow>(session, ui, reading);
    }

    // The book found and the window's load, as start-up runs them; false when the program would end.
    bool load()
    {
        InitTables(session);
        if (!LoadDataBase(places, ui, reading))
            return false;
        window->load();
        return true;
    }

    bool start()
    {
        if (!load())
            return false;
        window->show();
        if (!openBook(ui, reading))
            return false;
        // As the event loop's first turns end it: the check of a book new to this place, which a book
        // found unsound ends the program with.
        return bool(reading.settleBookCheck());
    }

    // What the rooms are given when the program attaches them to this window.
    RoomContext room() { return {session, ui, reading, window->shell(), bookReader}; }
    QAction *item(const char *name) const { return window->findChild<QAction *>(QLatin1String(name)); }
    qint64 currentId() const { return reading.page().sectionId; }
    bool goTo(qint64 id)
    {
        return reading.goTo(id, ReadingSession::Moved::ByReader, MoveNotice::missingSaid()).moved();
    }
    bool step(ReadingSession::Direction step) { return bool(reading.step(step)); }

    QTemporaryDir home;
    TestBook book;
    QString path;
    BookPlaces places;
    Session session;
    FakeUi ui;
    ReadingSession reading;
    BookReader bookReader{reading};
    std::unique_ptr<MainWindow> window;
};
