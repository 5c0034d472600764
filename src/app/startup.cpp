#include "app/startup.h"

#include "about/helpmenu.h"
#include "app/session.h"
#include "app/ui.h"
#include "bookmarks/bookmarktools.h"
#include "feast/feasttools.h"
#include "output/outputtools.h"
#include "reader/mainwindow.h"
#include "reader/splashwindow.h"
#include "search/searchtools.h"
#include "settings/optionstools.h"

#include <QApplication>

int runLumivane(QApplication &app, Session &session, UiServices &ui)
{
    InitTables(session);
    const StoreResult settingsFile = CheckSettingsFile(session.settings);
    LoadSettings(session.settings, session.display, session.CommunityName, session.bookmarks);
    if (!settingsFile)
        ui.warn(settingsFile.message());

    auto *splash = new SplashWindow;
    splash->setAttribute(Qt::WA_DeleteOnClose);
    splash->show();
    QCoreApplication::processEvents();

    MainWindow window(session, ui);
    // The tools of each room attach themselves to the main window here, one line a room.
    BookmarkTools bookmarkTools(window);
    OutputTools outputTools(window);
    OptionsTools optionsTools(window);
    HelpMenu helpMenu(window);
    SearchTools searchTools(window);
    FeastTools feastTools(window);
    if (!window.load(BookPlaces::fromEnvironment(QCoreApplication::applicationDirPath()), splash)) {
        splash->close();
        return 1;
    }
    window.show();
    if (!window.openBook())
        return 1;
    return app.exec();
}
