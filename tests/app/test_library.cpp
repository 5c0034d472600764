#include "app/librarytools.h"
#include "app/readerrooms.h"
#include "app/singlereader.h"
#include "newbook/epubfile.h"
#include "reader/readerfixture.h"
#include "runningreader.h"
#include "settings/loadsavesettings.h"
#include "settings/recentbooks.h"
#include "store/bookfacts.h"
#include "store/booknotes.h"

#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QUrl>

namespace {

// The real window with every room and the library attached, on a book found where the reader looks
// first; a second book, "Second", lies in a folder of the reader's own.
struct Library : Reader
{
    Library()
        : Reader(pagedRows(12), 2), rooms(room()), single(home.path() + QStringLiteral("/run")),
          library(room(), rooms.bookmarks, rooms.places, single, places),
          second({{1, QStringLiteral("A"), 1, QStringLiteral("The second book's first words."), QVariant()},
                  {2, QStringLiteral("B"), 2, QStringLiteral("And its last."), QStringLiteral("a note of its own")}})
    {
        QDir().mkpath(home.path() + QStringLiteral("/books"));
        secondPath = home.path() + QStringLiteral("/books/second.mdb");
        QFile::copy(second.path(), secondPath);
        BookConnection book;
        book.open(secondPath);
        BookFacts::writeTitle(book, QStringLiteral("Second"));
    }

    bool begin()
    {
        if (single.claim(path) != SingleReader::Claim::Ours || !start())
            return false;
        rooms.places.reopenAtLastPage();
        library.rememberOpenBook();
        return true;
    }

    QString noteIn(const QString &book, qint64 id)
    {
        BookConnection connection;
        std::vector<NoteRecord> notes;
        if (!connection.open(book) || !BookNotes::readAll(connection, notes, false))
            return QStringLiteral("(unreadable)");
        for (const NoteRecord &note : notes) {
            if (note.id == id)
                return note.note.toString();
        }
        return {};
    }

    ReaderRooms rooms;
    SingleReader single;
    LibraryTools library;
    TestBook second;
    QString secondPath;
};

} // namespace

class TestLibrary : public QObject
{
    Q_OBJECT

private slots:
    // Open Book: the note being typed is saved in its own book first, and the new book comes with its own
    // title, bookmarks and place in Recent Books.
    void openBookSwitchesInThisWindow()
    {
        Library r;
        BookmarkTable marks;
        marks.BookmarkText[0] = QStringLiteral("In the second book");
        marks.BookmarkSection[0] = QStringLiteral("B");
        marks.BookmarkPage[0] = QStringLiteral("2");
        marks.BookmarkID[0] = QStringLiteral("2");
        QVERIFY(SaveBookmarks(r.session.settings, marks, bookmarksGroupFor(QFileInfo(r.secondPath).canonicalFilePath())));
        QVERIFY(r.begin());
        QVERIFY(r.item("mnuFile_6")->isEnabled());
        QCOMPARE(r.item("mnuFile_6")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+O")));
        r.reading.setNote(QStringLiteral("typed, not yet saved"));

        r.ui.openFileNames = {r.secondPath};
        r.item("mnuFile_6")->trigger();
        QCOMPARE(r.ui.texts(), QStringList());
        QCOMPARE(r.noteIn(r.path, 1), QStringLiteral("typed, not yet saved"));
        QCOMPARE(r.reading.canonicalBookPath(), QFileInfo(r.secondPath).canonicalFilePath());
        QCOMPARE(r.window->windowTitle(), QStringLiteral("Second - Section: A  pp.1-2"));
        QCOMPARE(r.session.bookmarks.BookmarkText[0], QStringLiteral("In the second book"));
        QCOMPARE(r.item("mnuBookMark_3")->text().contains(QStringLiteral("In the second book")), true);
        const QList<RecentBook> recent = RecentBooks::load(r.session.settings);
        QCOMPARE(recent.size(), 2);
        QCOMPARE(recent.at(0), (RecentBook{QFileInfo(r.secondPath).canonicalFilePath(), QStringLiteral("Second")}));
        QCOMPARE(recent.at(1).title, QStringLiteral("Lumivane: Study Tool"));

        // The first book's lock is given up, so another reader may take it now.
        SingleReader other(r.home.path() + QStringLiteral("/run"));
        QCOMPARE(other.claim(r.path), SingleReader::Claim::Ours);
    }

    // Recent Books lists the books by title, newest first, the path as a tooltip; one that is gone is
    // refused by name and taken off.
    void recentBooksOpenAndForget()
    {
        Library r;
        const QString gone = r.home.path() + QStringLiteral("/books/gone.mdb");
        QVERIFY(RecentBooks::save(r.session.settings, {{QFileInfo(r.secondPath).canonicalFilePath(), QStringLiteral("Second")},
                                                        {gone, QStringLiteral("Gone & Forgotten")}}));
        QVERIFY(r.begin());
        QMenu *menu = r.item("mnuFile_7")->menu();
        QVERIFY(menu);
        emit menu->aboutToShow();
        QStringList shown;
        for (const QAction *action : menu->actions())
            shown << action->text() + QLatin1Char('|') + action->toolTip();
        QCOMPARE(shown, QStringList({QStringLiteral("&1 Lumivane: Study Tool|") + QFileInfo(r.path).canonicalFilePath(),
                                     QStringLiteral("&2 Second|") + QFileInfo(r.secondPath).canonicalFilePath(),
                                     QStringLiteral("&3 Gone && Forgotten|") + gone}));
        menu->actions().at(2)->trigger();
        QCOMPARE(r.ui.texts(), QStringList({QStringLiteral("The book %1 is no longer there, so it is taken off Recent Books.").arg(gone)}));
        QCOMPARE(RecentBooks::load(r.session.settings).size(), 2);
        QCOMPARE(r.reading.canonicalBookPath(), QFileInfo(r.path).canonicalFilePath());

        menu->actions().at(1)->trigger();
        QCOMPARE(r.reading.bookTitle(), QStringLiteral("Second"));
    }

    // A file dropped on the window opens as Open Book opens it; a file that is no book is refused by name
    // and the book open stays.
    void aDroppedFileOpensAsABook()
    {
        Library r;
        QVERIFY(r.begin());
        const QString text = r.home.path() + QStringLiteral("/books/words.mdb");
        QFile file(text);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("just words\n") > 0);
        file.close();
        for (const QString &dropped : {text, r.secondPath}) {
            QMimeData mime;
            mime.setUrls({QUrl::fromLocalFile(dropped)});
            QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(r.window.get(), &enter);
            QVERIFY(enter.isAccepted());
            QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(r.window.get(), &drop);
            if (dropped == text) {
                QCOMPARE(r.ui.texts(), QStringList({QStringLiteral("The file %1 is not a Lumivane book: it is not an "
                                                                   "SQLite database.").arg(text)}));
                QCOMPARE(r.reading.canonicalBookPath(), QFileInfo(r.path).canonicalFilePath());
                r.ui.clear();
            }
        }
        QCOMPARE(r.ui.texts(), QStringList());
        QCOMPARE(r.reading.bookTitle(), QStringLiteral("Second"));
    }

    // A book another reader holds stays that reader's: this one says so and keeps its own book.
    void aBookAnotherReaderHoldsIsNotTaken()
    {
        Library r;
        QVERIFY(r.begin());
        RunningReader other(r.home.path() + QStringLiteral("/run"), r.secondPath);
        QTRY_VERIFY(other.settled());
        QVERIFY(other.isRunning());
        QVERIFY(!r.library.openBook(r.secondPath));
        QCOMPARE(r.ui.messages.size(), qsizetype(1));
        QVERIFY2(r.ui.texts().constFirst().startsWith(
                     QStringLiteral("The book %1 is open in another Lumivane window already (").arg(r.secondPath)),
                 qPrintable(r.ui.texts().constFirst()));
        QCOMPARE(r.reading.canonicalBookPath(), QFileInfo(r.path).canonicalFilePath());
    }

    // New Book from File: an EPUB made into a book where the reader says, which then opens.
    void aNewBookFromAnEpubOpens()
    {
        Library r;
        QVERIFY(r.begin());
        const QString epub = r.home.path() + QStringLiteral("/books/days.epub");
        QVERIFY(EpubFile::writeZip(epub, EpubFile::epub3(QStringLiteral("Days"), {"<h1>Dawn</h1><p>Light.</p>"})));
        const QString out = r.home.path() + QStringLiteral("/books/days");
        r.ui.openFileNames = {epub};
        r.ui.saveFileNames = {out};
        r.item("mnuFile_8")->trigger();
        QCOMPARE(r.ui.texts(), QStringList());
        QCOMPARE(r.ui.saveRequests.constLast().fileName, r.home.path() + QStringLiteral("/books/days.mdb"));
        QCOMPARE(r.reading.canonicalBookPath(), QFileInfo(out + QStringLiteral(".mdb")).canonicalFilePath());
        QCOMPARE(r.window->windowTitle(), QStringLiteral("Days - Section: Dawn  p.1"));

        // Over the book open now it never writes.
        r.ui.openFileNames = {epub};
        r.ui.saveFileNames = {out + QStringLiteral(".mdb")};
        r.item("mnuFile_8")->trigger();
        QCOMPARE(r.ui.texts(), QStringList({QStringLiteral("The new book cannot be saved as %1.mdb: that is the book "
                                                           "open now.").arg(out)}));
    }
};

QTEST_MAIN(TestLibrary)
#include "test_library.moc"
