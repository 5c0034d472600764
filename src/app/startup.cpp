#include "app/startup.h"

#include "app/bookopening.h"
#include "app/endsignals.h"
#include "app/librarytools.h"
#include "app/lostwindow.h"
#include "app/readerrooms.h"
#include "app/singlereader.h"
#include "common/readershell.h"
#include "common/readerstyle.h"
#include "common/session.h"
#include "common/textbox.h"
#include "common/ui.h"
#include "reader/mainwindow.h"
#include "reader/splashwindow.h"
#include "reading/bookreader.h"
#include "reading/readingsession.h"

#include <QApplication>
#include <QEvent>

#include <cstdio>
#include <functional>
#include <optional>

namespace {

// Calls `then` once `watched` has been painted for the first time, as the event loop next turns.
class AfterFirstPaint : public QObject
{
public:
    AfterFirstPaint(QWidget *watched, std::function<void()> then) : m_then(std::move(then))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QMetaObject::invokeMethod(this, m_then, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_then;
};

} // namespace

int runLumivane(QApplication &app, Session &session, UiServices &ui, const QString &namedBook)
{
    // Before the first window, so that every window is made under it.
    ReaderStyle::install();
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

    ReadingSession reading(session.display.values());
    // A new book's check, or an index build, begins once the first page is painted, not beside it.
    reading.holdBackgroundWork();
    SingleReader single;
    int handOverStatus = 1;
    BookClaim claim{[&single, &ui, &handOverStatus](const QString &path) {
        QString why;
        switch (single.claim(path)) {
        case SingleReader::Claim::Ours: return true;
        case SingleReader::Claim::HandedOver: handOverStatus = 0; return false;
        case SingleReader::Claim::NotShown:
            why = QStringLiteral("but its window could not be brought to the front: %1.").arg(single.reason());
            break;
        case SingleReader::Claim::Unanswered: why = QStringLiteral("which does not answer."); break;
        }
        const QString text = QStringLiteral("This book is open in another Lumivane window already (%1), %2 Find that "
                                            "window, or end that program, and start Lumivane again.")
                                 .arg(single.holder(), why);
        // Said where the start was made from too, as the reader may have started it from a terminal or a script.
        std::fprintf(stderr, "lumivane: %s\n", text.toLocal8Bit().constData());
        ui.inform(text);
        return false;
    }};
    // A named book is claimed by its own path, so the one-reader rule holds for each book.
    const bool found = namedBook.isEmpty() ? LoadDataBase(places, ui, reading, &claim)
                                           : loadNamedBook(namedBook, ui, reading, &claim);
    if (!found) {
        splash->close();
        // Another reader has the book: this start is a success only when that reader's window came to the front.
        return claim.handedOver ? handOverStatus : 1;
    }
    // Made once the book is found and claimed: a long book new here has its sections read ahead meanwhile,
    // and a start that hands over to another reader makes no window at all.
    MainWindow window(session, ui, reading);
    const BookReader book(reading);
    ReaderRooms rooms(RoomContext{session, ui, reading, window.shell(), book});
    single.setWindow(&window);
    const AfterFirstPaint release(window.pagePane()->viewport(), [&reading] { reading.releaseBackgroundWork(); });
    window.load(splash);
    window.show();
    if (!openBook(ui, reading))
        return 1;
    rooms.places.reopenAtLastPage();
    settingsRead.reset();
    LibraryTools library(RoomContext{session, ui, reading, window.shell(), book}, rooms.bookmarks, rooms.places, single, places);
    library.rememberOpenBook();

    // Ending by a signal, by the desktop's logout or by the main window destroyed from outside keeps the note
    // being written and the settings: the reader never holds the book with no window.
    const auto endNow = [&window] {
        window.saveBeforeTheEnd();
        QCoreApplication::quit();
    };
    EndSignals endSignals;
    QObject::connect(&endSignals, &EndSignals::received, &window, endNow);
    LostWindow lostWindow(&window);
    QObject::connect(&lostWindow, &LostWindow::lost, &window, endNow);
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &window, [&window] { window.saveBeforeTheEnd(); });
    return app.exec();
}
