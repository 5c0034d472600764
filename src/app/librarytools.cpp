/*
 * Changes the open book while the window stays, and makes new books from other files. The file
 * dialog, the recent list, a dropped file and a newly made book all end in openBook(), which saves
 * the note, claims the file and checks it on a separate connection before the session's book is
 * replaced. The recent list is read from the settings at each use rather than kept in a member.
 * Making a book runs on a worker thread while a local event loop keeps the window answering.
 */
#include "app/librarytools.h"

#include "app/bookopening.h"
#include "app/singlereader.h"
#include "bookmarks/bookmarktools.h"
#include "common/readershell.h"
#include "common/session.h"
#include "common/ui.h"
#include "newbook/bookimport.h"
#include "places/placetools.h"
#include "reading/readingsession.h"
#include "settings/loadsavesettings.h"
#include "store/bookconnection.h"

#include <QAction>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QMenu>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <memory>

namespace {

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// A title as a menu item shows it: an ampersand is text, not an access key.
QString menuText(int number, const QString &title)
{
    // The title is filled in last, so a percent sign in it is not read as a marker: 2 and "Q&A"
    // give "&2 Q&&A".
    return QStringLiteral("&%1 %2").arg(number).arg(QString(title).replace(QLatin1Char('&'), QStringLiteral("&&")));
}

} // namespace

LibraryTools::LibraryTools(const RoomContext &room, BookmarkTools &bookmarks, PlaceTools &places, SingleReader &single,
                           BookPlaces bookPlaces, QObject *parent)
    : QObject(parent), m_room(room), m_bookmarks(bookmarks), m_places(places), m_single(single),
      m_bookPlaces(std::move(bookPlaces))
{
    connect(m_room.shell.serve(MenuAction::OpenBook), &QAction::triggered, this, &LibraryTools::chooseBook);
    connect(m_room.shell.serve(MenuAction::NewBookFromFile), &QAction::triggered, this, &LibraryTools::makeBookFromFile);
    QAction *recent = m_room.shell.serve(MenuAction::RecentBooks);
    // fillRecentMenu() uses this menu without testing it, so it is connected only where there is
    // one.
    if (QMenu *menu = recent->menu()) {
        // A QMenu shows no tool tips by default, and the tips carry the full paths.
        menu->setToolTipsVisible(true);
        connect(menu, &QMenu::aboutToShow, this, &LibraryTools::fillRecentMenu);
    }
    connect(&m_room.shell, &ReaderShell::bookDropped, this, &LibraryTools::openBook);
}

QList<RecentBook> LibraryTools::recentBooks() const
{
    return RecentBooks::load(m_room.session.settings);
}

void LibraryTools::rememberOpenBook()
{
    const QString path = m_room.reading.canonicalBookPath();
    // Without a canonical path there is nothing to find the book by later.
    if (path.isEmpty())
        return;
    const QList<RecentBook> before = recentBooks();
    const QList<RecentBook> after = RecentBooks::opened(before, {path, m_room.reading.bookTitle()});
    // Written only when it changes: most starts open the book that is first already.
    if (after != before)
        RecentBooks::save(m_room.session.settings, after);
}

void LibraryTools::chooseBook()
{
    const QString folder = QFileInfo(m_room.reading.bookPath()).absolutePath();
    const QString path = m_room.ui.askOpenFileName(
        {QStringLiteral("Open Book"), QStringLiteral("Lumivane books (*.mdb);;All files (*)"), folder, QString()});
    if (!path.isEmpty())
        openBook(path);
}

void LibraryTools::fillRecentMenu()
{
    QMenu *menu = m_room.shell.menuAction(MenuAction::RecentBooks)->menu();
    // The menu owns the items made last time, so clear() deletes them together with their
    // connections.
    menu->clear();
    const QList<RecentBook> books = recentBooks();
    for (int i = 0; i < books.size(); ++i) {
        const RecentBook book = books.at(i);
        // A book without a title goes by its file name less the last suffix: "old.tales.mdb" shows
        // as "old.tales".
        QAction *item = menu->addAction(menuText(i + 1, book.title.isEmpty() ? QFileInfo(book.path).completeBaseName()
                                                                             : book.title));
        item->setObjectName(QStringLiteral("mnuRecentBooks_%1").arg(i));
        item->setToolTip(shown(book.path));
        item->setStatusTip(shown(book.path));
        // The book is captured by value, since the list ends with this function but the item may
        // be chosen later.
        connect(item, &QAction::triggered, this, [this, book] { openRecent(book); });
    }
    if (books.isEmpty()) {
        QAction *none = menu->addAction(QStringLiteral("(no books yet)"));
        none->setEnabled(false);
    }
}

void LibraryTools::openRecent(const RecentBook &book)
{
    if (!QFileInfo(book.path).isFile()) {
        RecentBooks::save(m_room.session.settings, RecentBooks::without(recentBooks(), book.path));
        m_room.ui.warn(QStringLiteral("The book %1 is no longer there, so it is taken off Recent Books.").arg(shown(book.path)));
        return;
    }
    openBook(book.path);
}

void LibraryTools::closeRoomWindows()
{
    QWidget *main = m_room.shell.dialogParent();
    // findChildren() goes through every depth and also returns ordinary panes; isWindow() picks
    // out the separate windows. The main window is not among its own children, so it stays open.
    for (QWidget *widget : main->findChildren<QWidget *>()) {
        if (widget->isWindow() && widget->isVisible())
            widget->close();
    }
}

// True means that the book is the one open, whether opened now or before. Every refusal ahead of
// the closing() signal leaves the present book open.
bool LibraryTools::openBook(const QString &path)
{
    const QString chosen = QFileInfo(path).absoluteFilePath();
    const QString canonical = QFileInfo(chosen).canonicalFilePath();
    // The canonical path resolves links, so the open book is recognised under another name. It is
    // empty for a missing file, which must not match a session whose own path is empty.
    if (!canonical.isEmpty() && canonical == m_room.reading.canonicalBookPath()) {
        m_room.ui.inform(QStringLiteral("The book %1 is open already.").arg(shown(chosen)));
        return true;
    }
    // The note being typed belongs to the book it was typed in: it is written there before anything changes.
    if (m_room.reading.hasUnsavedNote() && !m_room.reading.saveNote())
        return false;
    // The claim comes before the check, because checkChosenBook() may convert the file in place.
    switch (m_single.claim(chosen)) {
    case SingleReader::Claim::Ours:
        break;
    case SingleReader::Claim::HandedOver:
        return false; // that reader is in front now, with the book
    case SingleReader::Claim::NotShown:
    case SingleReader::Claim::Unanswered:
        m_room.ui.inform(QStringLiteral("The book %1 is open in another Lumivane window already (%2). Find that window, "
                                        "or end that program, and open the book again.")
                             .arg(shown(chosen), m_single.holder()));
        return false;
    }
    BookConnection probe;
    if (!checkChosenBook(chosen, m_room.ui, probe)) {
        // Given back, so that this program does not go on holding a book it is not showing.
        m_single.release(chosen);
        return false;
    }

    // What the rooms keep of the book being left (its last page) is written while it is still the one open.
    emit m_room.shell.closing();
    closeRoomWindows();
    m_room.session.bookGroup = bookmarksGroupFor(ownBookmarksPath(chosen, m_bookPlaces));
    // Starting from an empty table, nothing of the previous book's bookmarks can remain.
    m_room.session.bookmarks = BookmarkTable{};
    LoadBookmarks(m_room.session.settings, m_room.session.bookGroup, m_room.session.bookmarks);
    m_bookmarks.CreateMenu();
    // The connection that passed the check is handed over, and probe must not be used after this.
    m_room.reading.adoptConnection(std::move(probe));
    if (const StoreResult opened = m_room.reading.open(); !opened) {
        m_room.ui.warn(opened.message());
        return false;
    }
    m_places.reopenAtLastPage();
    m_single.keepOnly(chosen);
    // Comes after open() has succeeded, so a book that cannot be read is not put on the recent
    // list.
    rememberOpenBook();
    return true;
}

void LibraryTools::makeBookFromFile()
{
    UiServices &ui = m_room.ui;
    const QString in = ui.askOpenFileName({QStringLiteral("New Book from File"),
                                           QStringLiteral("EPUB, Markdown or text (*.epub *.md *.markdown *.txt)"),
                                           QDir::homePath(), QString()});
    if (in.isEmpty())
        return;
    const std::optional<BookImport::Kind> kind = BookImport::kindOf(in);
    if (!kind) {
        ui.warn(QStringLiteral("The file %1 is not an EPUB (.epub), a Markdown file (.md) or a text (.txt), so no book "
                               "can be made from it.")
                    .arg(shown(in)));
        return;
    }
    const QFileInfo source(in);
    QString out = ui.askSaveFileName({QStringLiteral("Save the New Book"), QStringLiteral("Lumivane books (*.mdb)"),
                                      source.absolutePath(),
                                      source.absoluteDir().filePath(source.completeBaseName() + QStringLiteral(".mdb"))});
    if (out.isEmpty())
        return;
    // "Tales" becomes "Tales.mdb" before the tests below, so they and the question about replacing
    // concern the name really written.
    if (QFileInfo(out).suffix().isEmpty())
        out += QStringLiteral(".mdb");
    out = QFileInfo(out).absoluteFilePath();
    // A file that does not exist yet has an empty canonical path and passes. For an existing one,
    // links are resolved, so neither the source nor the open book can be overwritten under another
    // name.
    if (const QString canonical = QFileInfo(out).canonicalFilePath();
        !canonical.isEmpty() && (canonical == m_room.reading.canonicalBookPath() || canonical == source.canonicalFilePath())) {
        ui.warn(QStringLiteral("The new book cannot be saved as %1: that is the %2.")
                    .arg(shown(out), canonical == source.canonicalFilePath() ? QStringLiteral("file it is made from")
                                                                             : QStringLiteral("book open now")));
        return;
    }
    if (QFileInfo::exists(out)
        && !ui.ask(QStringLiteral("The file %1 exists. Replace it with the new book? Whatever it holds, notes included, "
                                  "will be lost.")
                       .arg(shown(out))))
        return;

    // The work runs on a thread of its own, so the window and the Cancel button answer meanwhile.
    auto done = std::make_shared<std::atomic_int>(0);
    // Starts at 1, and is kept at 1 or more by the worker, because the poll divides by it.
    auto total = std::make_shared<std::atomic_int>(1);
    auto cancelled = std::make_shared<std::atomic_bool>(false);
    // The worker writes outcome and notices through references without a lock; they may be read
    // here only after wait().
    ImportOutcome outcome;
    QStringList notices;
    QProgressDialog progress(QStringLiteral("Making the book %1 from %2...").arg(QFileInfo(out).fileName(), source.fileName()),
                             QStringLiteral("Cancel"), 0, 100, m_room.shell.dialogParent());
    progress.setObjectName(QStringLiteral("frmNewBook"));
    progress.setWindowTitle(QStringLiteral("New Book from File"));
    progress.setAccessibleName(QStringLiteral("Making a new book"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    // With the automatic close and reset left on, the dialog would vanish at 100 even if the
    // worker were still busy.
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    // Cancel only sets a flag; the worker sees it at its next progress report, which then returns
    // false.
    connect(&progress, &QProgressDialog::canceled, this, [cancelled] { *cancelled = true; });
    std::unique_ptr<QThread> worker(QThread::create([&, done, total, cancelled] {
        outcome = BookImport::make(*kind, in, out, &notices, [done, total, cancelled](int step, int steps) {
            *done = step;
            *total = std::max(steps, 1);
            return !*cancelled;
        });
    }));
    QEventLoop waiting;
    QTimer poll;
    poll.setInterval(50);
    // The worker touches only the atomics, and the dialog is updated here on the window's thread:
    // step 3 of 12 shows as 25.
    connect(&poll, &QTimer::timeout, &progress, [&progress, done, total] { progress.setValue(*done * 100 / *total); });
    // The signal comes from the worker's thread, so quit() is queued for this one and is not lost
    // even if the work ends before exec() begins.
    connect(worker.get(), &QThread::finished, &waiting, &QEventLoop::quit);
    progress.show();
    poll.start();
    worker->start();
    waiting.exec();
    // finished() is emitted shortly before the thread really ends, and destroying a QThread that
    // still runs aborts the program.
    worker->wait();
    poll.stop();
    // QProgressDialog emits canceled() on closing too; the flag it sets changes nothing now that
    // the worker has ended.
    progress.close();

    if (outcome.stopped)
        return; // nothing was written, nothing is said
    if (!outcome.result) {
        ui.warn(outcome.result.message());
        return;
    }
    if (!notices.isEmpty())
        ui.inform(notices.join(QStringLiteral("\r\n")));
    // The new book takes the same path as a chosen one, so it can still be refused, for instance
    // when the note being typed cannot be saved.
    openBook(out);
}
