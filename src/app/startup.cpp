#include "app/startup.h"

#include "app/bookopening.h"
#include "app/readerrooms.h"
#include "common/readershell.h"
#include "common/session.h"
#include "reader/mainwindow.h"
#include "reader/splashwindow.h"
#include "reading/readingsession.h"

#include <QApplication>

int runLumivane(QApplication &app, Session &session, UiServices &ui, const QString &namedBook)
{
    InitTables(session);
    const BookPlaces places = BookPlaces::fromEnvironment(QCoreApplication::applicationDirPath());
    LoadSettings(session.settings, session.display, session.CommunityName, session.bookmarks);
    // A book named on the command line keeps bookmarks of its own, apart from the default book's.
    session.bookmarksGroup = bookmarksGroupFor(ownBookmarksPath(namedBook, places));
    if (session.bookmarksGroup != bookmarksGroupFor({}))
        LoadBookmarks(session.settings, session.bookmarksGroup, session.bookmarks);

    auto *splash = new SplashWindow;
    splash->setAttribute(Qt::WA_DeleteOnClose);
    splash->show();
    QCoreApplication::processEvents();

    ReadingSession reading(session.display);
    MainWindow window(session, ui, reading);
    ReaderRooms rooms(RoomContext{session, ui, reading, window.shell()});
    InitTables(session);
    // reading.canonicalBookPath() names the book from here on, one path for one book.
    const bool found = namedBook.isEmpty() ? LoadDataBase(places, ui, reading) : loadNamedBook(namedBook, ui, reading);
    if (!found) {
        splash->close();
        return 1;
    }
    window.load(splash);
    window.show();
    if (!openBook(ui, reading))
        return 1;
    return app.exec();
}
