#include "app/startup.h"

#include "app/bookopening.h"
#include "app/readerrooms.h"
#include "common/readershell.h"
#include "common/session.h"
#include "reader/mainwindow.h"
#include "reader/splashwindow.h"
#include "reading/readingsession.h"

#include <QApplication>

int runLumivane(QApplication &app, Session &session, UiServices &ui)
{
    InitTables(session);
    LoadSettings(session.settings, session.display, session.CommunityName, session.bookmarks);

    auto *splash = new SplashWindow;
    splash->setAttribute(Qt::WA_DeleteOnClose);
    splash->show();
    QCoreApplication::processEvents();

    ReadingSession reading(session.display);
    MainWindow window(session, ui, reading);
    ReaderRooms rooms(RoomContext{session, ui, reading, window.shell()});
    InitTables(session);
    if (!LoadDataBase(BookPlaces::fromEnvironment(QCoreApplication::applicationDirPath()), ui, reading)) {
        splash->close();
        return 1;
    }
    window.load(splash);
    window.show();
    if (!openBook(ui, reading))
        return 1;
    return app.exec();
}
