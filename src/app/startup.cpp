#include "app/startup.h"

#include "app/bookopening.h"
#include "app/endsignals.h"
#include "app/readerrooms.h"
#include "app/singlereader.h"
#include "common/readershell.h"
#include "common/session.h"
#include "common/ui.h"
#include "reader/mainwindow.h"
#include "reader/splashwindow.h"
#include "reading/readingsession.h"

#include <QApplication>

#include <optional>

int runLumivane(QApplication &app, Session &session, UiServices &ui, const QString &namedBook)
{
    InitTables(session);
    const BookPlaces places = BookPlaces::fromEnvironment(QCoreApplication::applicationDirPath());
    const StoreResult settingsFile = CheckSettingsFile(session.settings);
    // Every key the start reads comes from one look at the settings file.
    std::optional<SettingsStore::Pass> settingsRead(std::in_place, session.settings);
    LoadSettings(session.settings, session.display, session.CommunityName, session.bookmarks);
    // A book named on the command line keeps bookmarks of its own, apart from the default book's.
    session.bookGroup = bookmarksGroupFor(ownBookmarksPath(namedBook, places));
    if (session.bookGroup != bookmarksGroupFor({}))
        LoadBookmarks(session.settings, session.bookGroup, session.bookmarks);
    if (!settingsFile)
        ui.warn(settingsFile.message());

    auto *splash = new SplashWindow;
    splash->setAttribute(Qt::WA_DeleteOnClose);
    splash->show();
    QCoreApplication::processEvents();

    ReadingSession reading(session.display);
    MainWindow window(session, ui, reading);
    ReaderRooms rooms(RoomContext{session, ui, reading, window.shell()});
    SingleReader single;
    BookClaim claim{[&single, &ui](const QString &path) {
        switch (single.claim(path)) {
        case SingleReader::Claim::Ours: return true;
        case SingleReader::Claim::HandedOver: return false;
        case SingleReader::Claim::Unanswered: break;
        }
        ui.inform(QStringLiteral("This book is open in another Lumivane window already, which does not answer. "
                                 "Close that window, or end that program, and start Lumivane again."));
        return false;
    }};
    // A named book is claimed by its own path, so the one-reader rule holds for each book.
    const bool found = namedBook.isEmpty() ? LoadDataBase(places, ui, reading, &claim)
                                           : loadNamedBook(namedBook, ui, reading, &claim);
    if (!found) {
        splash->close();
        // Another reader has the book: it has come to the front, and this start ends as a success.
        return claim.handedOver ? 0 : 1;
    }
    single.setWindow(&window);
    window.load(splash);
    window.show();
    if (!openBook(ui, reading))
        return 1;
    rooms.places.reopenAtLastPage();
    settingsRead.reset();

    // Ending by a signal or by the desktop's logout keeps the note being written and the settings.
    EndSignals endSignals;
    QObject::connect(&endSignals, &EndSignals::received, &window, [&window] {
        window.saveBeforeTheEnd();
        QCoreApplication::quit();
    });
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &window, [&window] { window.saveBeforeTheEnd(); });
    return app.exec();
}
