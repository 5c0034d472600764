#include "store/bookfacts.h"
#include "common/numeralcolumn.h"
#include "common/textbox.h"
#include "support/bookshapes.h"
#include "notes/notesmarkdown.h"
#include "notes/notestools.h"
#include "notes/noteswindow.h"
#include "support/readingfixture.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTreeWidget>

namespace {

// Notes of every kind the list tells apart: a blank and a single letter are no notes; a section
// without a numeral is one; three sections to a page, so a jump shows on the caption.
std::vector<TestRow> noteRows()
{
    std::vector<TestRow> rows = pagedRows(12);
    rows[0].note = QStringLiteral("On grace\r\nand a second line");
    rows[2].roman = QVariant();
    rows[2].note = QStringLiteral("\r\nGR\u00C2CE abounds here");
    rows[3].note = QStringLiteral(" ");
    rows[4].note = QStringLiteral("Light and truth");
    rows[5].note = QStringLiteral("x");
    rows[8].note = QStringLiteral("Mercy, on a page of its own");
    return rows;
}

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

QStringList rowTexts(const NotesWindow *window, int row)
{
    const QTreeWidgetItem *item = window->notesView()->topLevelItem(row);
    return item ? QStringList{item->text(0), item->text(1), item->text(2)} : QStringList();
}

QString spoken(QWidget *widget)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

// A reading session on the note rows with the notes room attached and its window open.
struct Notes
{
    explicit Notes(const std::vector<TestRow> &rows = noteRows()) : r(rows), tools(r.room())
    {
        r.reading.setNoteSaveDelay(0);
    }

    bool start() { return r.start(); }
    NotesWindow *open()
    {
        r.item(MenuAction::AllNotes)->trigger();
        return tools.window();
    }
    std::vector<NoteRecord> listedNotes() const { return tools.window()->list().shown(); }

    Reading r;
    NotesTools tools;
};

const QDateTime clockStart(QDate(2026, 12, 1), QTime(9, 0), Qt::UTC);

QString shownAt(int minutes)
{
    return clockStart.addSecs(minutes * 60).toLocalTime().toString(u"yyyy-MM-dd HH:mm"_qs);
}

// Notes written in the main window at times the test sets, on the note rows, whose own notes are older
// than the history: IX changed, VII new, XI new and changed again in a later sitting.
struct DatedNotes : Notes
{
    DatedNotes()
    {
        NoteHistory::setClock([this] { return clock; });
    }
    ~DatedNotes() { NoteHistory::setClock({}); }

    bool write(qint64 id, int minutes, const QString &text)
    {
        clock = clockStart.addSecs(minutes * 60);
        return r.goTo(id) && (r.shell.notePane()->setText(text), bool(r.reading.saveNote()));
    }
    bool writeAll()
    {
        return write(11, 0, u"Zeal at first"_qs) && write(9, 20, u"Mercy, changed"_qs)
               && write(7, 40, u"A new thought"_qs) && write(11, 60, u"Zeal, later"_qs);
    }

    QDateTime clock = clockStart;
};

} // namespace

class TestNotesWindow : public QObject
{
    Q_OBJECT

private slots:
    // Notes on Peter 3:18 and on a chapter of a short numeral: the Section column as wide as the longest
    // numeral up to a third of the window, drawn cut in the middle, the whole numeral its tooltip.
    void theSectionColumnFitsTheNumerals()
    {
        std::vector<TestRow> rows = BookShapes::chapters();
        rows[0].note = QStringLiteral("On the first chapter");
        rows[699].note = QStringLiteral("On the long numeral");
        Notes n(rows);
        QVERIFY(n.start());
        NotesWindow *window = n.open();
        QVERIFY(window);
        const QTreeWidget *view = window->notesView();
        QCOMPARE(view->topLevelItemCount(), 2);
        const QTreeWidgetItem *far = view->topLevelItem(1);
        QCOMPARE(far->text(NotesWindow::SectionColumn), BookShapes::longNumeral);
        QCOMPARE(far->toolTip(NotesWindow::SectionColumn), BookShapes::longNumeral);
        QVERIFY(qobject_cast<NumeralColumn::Delegate *>(view->itemDelegateForColumn(NotesWindow::SectionColumn)));
        QCOMPARE(view->columnWidth(NotesWindow::SectionColumn),
                 std::min(NumeralColumn::widthFor(*view, {BookShapes::longNumeral}), window->width() / 3));
    }

    void opensFromTheToolsMenu()
    {
        Notes n;
        QVERIFY(n.start());
        QVERIFY(n.r.item(MenuAction::AllNotes)->isEnabled());
        NotesWindow *window = n.open();
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QVERIFY(!window->isModal());
        QCOMPARE(window->windowTitle(), QStringLiteral("All Notes"));
        QCOMPARE(window->objectName(), QStringLiteral("frmAllNotes"));
        QCOMPARE(window->focusWidget(), window->filterBox());
        // Centred on its screen, frame and all.
        const QRect screen = window->screen()->geometry();
        QTRY_VERIFY((window->frameGeometry().center() - screen.center()).manhattanLength() <= 2);
        // Chosen again, the one window comes forward.
        n.r.item(MenuAction::AllNotes)->trigger();
        QCOMPARE(n.tools.window(), window);
        QCOMPARE(n.r.shell.findChildren<NotesWindow *>().size(), 1);
    }

    void listsEveryNoteInBookOrder()
    {
        Notes n;
        QVERIFY(n.start());
        NotesWindow *window = n.open();
        QCOMPARE(window->shownIds(), (QList<qint64>{1, 3, 5, 9}));
        QCOMPARE(rowTexts(window, 0), (QStringList{QStringLiteral("I"), QStringLiteral("3"), QStringLiteral("On grace")}));
        QCOMPARE(rowTexts(window, 1),
                 (QStringList{QStringLiteral("-"), QStringLiteral("4"), QStringLiteral("GR\u00C2CE abounds here")}));
        QCOMPARE(rowTexts(window, 3), (QStringList{QStringLiteral("IX"), QStringLiteral("7"),
                                                   QStringLiteral("Mercy, on a page of its own")}));
        QCOMPARE(window->countLabel()->text(), QStringLiteral("4 notes"));
        QVERIFY(!window->queryLabel()->isVisibleTo(window));
        // Listing moved nothing in the main window.
        QCOMPARE(n.r.currentId(), qint64(1));
    }

    void theFilterNarrowsAsTheReaderTypes()
    {
        Notes n;
        QVERIFY(n.start());
        NotesWindow *window = n.open();
        QTest::keyClicks(window->filterBox(), QStringLiteral("gr"));
        window->filterBox()->insert(QStringLiteral("\u00E2")); // as an input method types it

        // Accents are forgiven: "grâ" finds "grace" and "GRÂCE" alike.
        QCOMPARE(window->shownIds(), (QList<qint64>{1, 3}));
        QCOMPARE(window->countLabel()->text(), QStringLiteral("2 of 4 notes"));
        QTest::keyClicks(window->filterBox(), QStringLiteral("ce abounds"));
        QCOMPARE(window->shownIds(), (QList<qint64>{3}));
        QCOMPARE(window->countLabel()->text(), QStringLiteral("1 of 4 notes"));
        for (int typed = 0; typed < 11; ++typed)
            QTest::keyClick(window->filterBox(), Qt::Key_Backspace);
        QCOMPARE(window->shownIds(), (QList<qint64>{1, 3}));
        QTest::keyClicks(window->filterBox(), QStringLiteral("zzz"));
        QVERIFY(window->shownIds().isEmpty());
        QCOMPARE(window->countLabel()->text(), QStringLiteral("0 of 4 notes"));
        window->filterBox()->clear();
        QCOMPARE(window->shownIds(), (QList<qint64>{1, 3, 5, 9}));
        QCOMPARE(window->countLabel()->text(), QStringLiteral("4 notes"));
    }

    void aRowTakesTheMainWindowThere_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Enter in the list") << QStringLiteral("list");
        QTest::newRow("double click") << QStringLiteral("double click");
        QTest::newRow("Enter in the filter") << QStringLiteral("filter");
    }

    void aRowTakesTheMainWindowThere()
    {
        QFETCH(QString, how);
        Notes n;
        QVERIFY(n.start());
        NotesWindow *window = n.open();
        QTreeWidget *list = window->notesView();
        if (how == QLatin1String("filter")) {
            // The first row the filter leaves is the one Enter takes.
            QTest::keyClicks(window->filterBox(), QStringLiteral("MERCY"));
            QTest::keyClick(window->filterBox(), Qt::Key_Return);
        } else if (how == QLatin1String("double click")) {
            const QRect place = list->visualItemRect(list->topLevelItem(3));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, place.center());
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, place.center());
        } else {
            QTest::keyClick(window->filterBox(), Qt::Key_Down); // into the list, on its first row
            QCOMPARE(window->focusWidget(), list);
            QTest::keyClick(list, Qt::Key_End);
            QTest::keyClick(list, Qt::Key_Return);
        }
        QCOMPARE(n.r.currentId(), qint64(9));
        QCOMPARE(n.r.shell.windowTitle(), QStringLiteral("Lumivane - Section: IX  pp.7-8"));
        QVERIFY(window->isVisible());
        QVERIFY(n.r.ui.messages.isEmpty());
        // The window stays for the next one.
        window->filterBox()->clear();
        list->setCurrentItem(list->topLevelItem(0));
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(n.r.currentId(), qint64(1));
    }

    void underAQueryAllNotesAreListedAndSaidSo()
    {
        Notes n;
        QVERIFY(n.start());
        NotesWindow *window = n.open();
        QVERIFY(n.r.narrowTo(QStringLiteral("Section 9 ")));
        QCOMPARE(n.r.setIds(), (QList<qint64>{9}));
        QVERIFY(window->queryLabel()->isVisibleTo(window));
        QVERIFY(window->queryLabel()->text().contains(QStringLiteral("query")));
        window->reload();
        QCOMPARE(window->shownIds(), (QList<qint64>{1, 3, 5, 9}));

        // A section the query shows is reached; one it does not show is named, and the page stays.
        window->jumpTo(9);
        QCOMPARE(n.r.currentId(), qint64(9));
        window->jumpTo(5);
        QCOMPARE(n.r.currentId(), qint64(9));
        QCOMPARE(n.r.ui.messages.size(), 1);
        QVERIFY2(n.r.ui.messages[0].text.startsWith(QStringLiteral("Section V, page 5 is not among the sections")),
                 qPrintable(n.r.ui.messages[0].text));

        n.r.reading.unNarrow();
        QVERIFY(!window->queryLabel()->isVisibleTo(window));
        window->jumpTo(5);
        QCOMPARE(n.r.currentId(), qint64(5));
    }

    // A note written in the main window comes into the list, changes in it and leaves it as it is saved.
    void theListFollowsTheNotesSaved()
    {
        Notes n;
        QVERIFY(n.start());
        NotesWindow *window = n.open();
        QTest::keyClicks(window->filterBox(), QStringLiteral("new"));
        QVERIFY(n.r.goTo(7));
        n.r.shell.notePane()->setText(QStringLiteral("A new thought on VII"));
        QTRY_COMPARE(window->shownIds(), (QList<qint64>{7}));
        QCOMPARE(rowTexts(window, 0).last(), QStringLiteral("A new thought on VII"));
        QCOMPARE(window->countLabel()->text(), QStringLiteral("1 of 5 notes"));

        n.r.shell.notePane()->setText(QStringLiteral("Renewed, on VII"));
        QTRY_COMPARE(rowTexts(window, 0).last(), QStringLiteral("Renewed, on VII"));

        n.r.shell.notePane()->setText(QStringLiteral(" "));
        QTRY_VERIFY(window->shownIds().isEmpty());
        window->filterBox()->clear();
        QCOMPARE(window->shownIds(), (QList<qint64>{1, 3, 5, 9}));
        QCOMPARE(storedNote(n.r.path, 7), QVariant(QStringLiteral(" ")));
        QVERIFY(n.r.ui.messages.isEmpty());
    }

    void eachRowIsDatedFromItsHistory()
    {
        DatedNotes n;
        QVERIFY(n.start());
        QVERIFY(n.writeAll());
        NotesWindow *window = n.open();
        QCOMPARE(window->shownIds(), (QList<qint64>{1, 3, 5, 7, 9, 11}));
        const auto dates = [window](int row) {
            const QTreeWidgetItem *item = window->notesView()->topLevelItem(row);
            return QStringList{item->text(NotesWindow::FirstWrittenColumn), item->text(NotesWindow::LastChangedColumn)};
        };
        QCOMPARE(dates(0), (QStringList{QString(), QString()})); // older than the history, never changed
        QCOMPARE(dates(3), (QStringList{shownAt(40), shownAt(40)}));
        QCOMPARE(dates(4), (QStringList{QString(), shownAt(20)})); // older than the history, changed since
        QCOMPARE(dates(5), (QStringList{shownAt(0), shownAt(60)}));
        // The note column stays last on the screen, the dates before it.
        const QHeaderView *header = window->notesView()->header();
        QCOMPARE(header->logicalIndex(NotesWindow::ColumnCount - 1), int(NotesWindow::NoteColumn));
        QCOMPARE(header->model()->headerData(NotesWindow::FirstWrittenColumn, Qt::Horizontal).toString(),
                 u"First written"_qs);

        // A save while the window is open dates its row at once.
        QVERIFY(n.write(1, 90, u"On grace, again"_qs));
        QTRY_COMPARE(dates(0), (QStringList{QString(), shownAt(90)}));
    }

    void sortsByAnyColumn_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<QList<qint64>>("ids");
        QTest::newRow("section") << int(NotesWindow::SectionColumn) << false << QList<qint64>{1, 3, 5, 7, 9, 11};
        QTest::newRow("section, descending") << int(NotesWindow::SectionColumn) << true
                                             << QList<qint64>{11, 9, 7, 5, 3, 1};
        // Letter case and accents ignored: "A new" before "GRÂCE" before "Light", "On" after "Mercy".
        QTest::newRow("note") << int(NotesWindow::NoteColumn) << false << QList<qint64>{7, 3, 5, 9, 1, 11};
        // A note older than the history is older than every time: blanks first, in book order.
        QTest::newRow("first written") << int(NotesWindow::FirstWrittenColumn) << false
                                       << QList<qint64>{1, 3, 5, 9, 11, 7};
        QTest::newRow("last changed") << int(NotesWindow::LastChangedColumn) << false
                                      << QList<qint64>{1, 3, 5, 9, 7, 11};
        QTest::newRow("last changed, newest first") << int(NotesWindow::LastChangedColumn) << true
                                                    << QList<qint64>{11, 7, 9, 5, 3, 1};
    }

    // By the keyboard (Sort by, Descending) and by a click on the column's header, which Sort by follows.
    void sortsByAnyColumn()
    {
        QFETCH(int, column);
        QFETCH(bool, descending);
        QFETCH(QList<qint64>, ids);
        DatedNotes n;
        QVERIFY(n.start());
        QVERIFY(n.writeAll());
        NotesWindow *window = n.open();
        QComboBox *sortBox = window->sortBox();
        QCOMPARE(window->findChild<QLabel *>(u"lblSortBy"_qs)->buddy(), sortBox);
        sortBox->setFocus();
        QTest::keyClick(sortBox, Qt::Key_Home);
        for (int i = 0; i < column; ++i)
            QTest::keyClick(sortBox, Qt::Key_Down);
        if (descending) {
            window->descendingBox()->setFocus();
            QTest::keyClick(window->descendingBox(), Qt::Key_Space);
        }
        QCOMPARE(window->shownIds(), ids);

        // Away by one header and back by the column's own, as a mouse sorts; Sort by and Descending follow.
        QHeaderView *header = window->notesView()->header();
        const auto click = [header](int logical) {
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(logical) + 5, header->height() / 2));
        };
        const int away = column == NotesWindow::SectionColumn ? int(NotesWindow::LastChangedColumn)
                                                               : int(NotesWindow::SectionColumn);
        click(away);
        QCOMPARE(sortBox->currentIndex(), away);
        click(column);
        if ((header->sortIndicatorOrder() == Qt::DescendingOrder) != descending)
            click(column);
        QCOMPARE(sortBox->currentIndex(), column);
        QCOMPARE(window->descendingBox()->isChecked(), descending);
        QCOMPARE(window->shownIds(), ids);
    }

    // Sections whose note is empty now come back into the list with the last text they held, and Restore
    // makes it their note again; a restore the book refuses is said, and the note stays empty.
    void emptiedNotesAreListedAndRestored()
    {
        DatedNotes n;
        QVERIFY(n.start());
        QVERIFY(n.write(5, 10, u" "_qs)); // "Light and truth", older than the history, emptied
        QVERIFY(n.write(1, 20, u"On grace, then less"_qs));
        NotesWindow *window = n.open();
        QCOMPARE(window->shownIds(), (QList<qint64>{1, 3, 9}));
        QVERIFY(!window->restoreButton()->isVisibleTo(window));

        window->emptiedBox()->setFocus();
        QTest::keyClick(window->emptiedBox(), Qt::Key_Space);
        QCOMPARE(window->shownIds(), (QList<qint64>{1, 3, 5, 9}));
        QCOMPARE(rowTexts(window, 2), (QStringList{u"V"_qs, u"5"_qs, u"(emptied) Light and truth"_qs}));
        QVERIFY(window->notesView()->topLevelItem(2)->font(0).italic());
        QCOMPARE(window->notesView()->topLevelItem(2)->text(NotesWindow::LastChangedColumn), shownAt(10));
        QCOMPARE(window->countLabel()->text(), u"3 notes, 1 emptied"_qs);
        QVERIFY(window->restoreButton()->isVisibleTo(window));
        // The filter looks in the last text too.
        QTest::keyClicks(window->filterBox(), u"truth"_qs);
        QCOMPARE(window->shownIds(), (QList<qint64>{5}));
        QCOMPARE(window->countLabel()->text(), u"0 of 3 notes, 1 emptied"_qs);
        window->filterBox()->clear();

        // Only an emptied row can be restored.
        window->notesView()->setFocus();
        QTest::keyClick(window->notesView(), Qt::Key_Home);
        QVERIFY(!window->restoreButton()->isEnabled());
        QTest::keyClick(window->notesView(), Qt::Key_Down);
        QTest::keyClick(window->notesView(), Qt::Key_Down);
        QVERIFY(window->restoreButton()->isEnabled());

        // A folder where the rollback journal must go fails every write, as a read-only place does.
        const QString journal = n.r.path + u"-journal"_qs;
        QVERIFY(QDir().mkdir(journal));
        window->restoreButton()->click();
        QVERIFY(QDir().rmdir(journal));
        QCOMPARE(n.r.ui.messages.size(), 1);
        QVERIFY2(n.r.ui.messages.first().text.startsWith(u"Your note could not be saved in the book file "_qs),
                 qPrintable(n.r.ui.messages.first().text));
        QCOMPARE(storedNote(n.r.path, 5), QVariant(u" "_qs));
        QCOMPARE(window->shownIds(), (QList<qint64>{1, 3, 5, 9}));

        n.clock = clockStart.addSecs(30 * 60);
        window->restoreButton()->setFocus();
        QTest::keyClick(window->restoreButton(), Qt::Key_Space);
        QCOMPARE(storedNote(n.r.path, 5), QVariant(u"Light and truth"_qs));
        QCOMPARE(n.r.shell.notePane()->text(), u"On grace, then less"_qs); // the page shown is another's
        QTRY_COMPARE(rowTexts(window, 2).last(), u"Light and truth"_qs);
        QVERIFY(!window->notesView()->topLevelItem(2)->font(0).italic());
        QCOMPARE(window->countLabel()->text(), u"4 notes, 0 emptied"_qs);
        QVERIFY(!window->restoreButton()->isEnabled());
        // The blank it replaced is kept, and the restore is a version of its own.
        std::vector<NoteVersion> versions;
        QVERIFY(n.r.bookReader.readVersions(NoteKey{5, {}}, versions));
        QCOMPARE(versions.front().cause, VersionCause::Restored);
        QCOMPARE(versions.front().text, QVariant(u"Light and truth"_qs));
        QCOMPARE(versions.front().savedAt, n.clock);
    }

    void exportsTheNotesListed_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("written"); // the file's name as it is written
        QTest::addColumn<bool>("plain");
        QTest::newRow("Markdown") << QStringLiteral("mine.md") << QString() << QStringLiteral("mine.md") << false;
        QTest::newRow("no extension: Markdown") << QStringLiteral("mine") << QString() << QStringLiteral("mine.md")
                                                << false;
        QTest::newRow("plain text") << QStringLiteral("mine.TXT") << QString() << QStringLiteral("mine.TXT") << true;
        QTest::newRow("filtered") << QStringLiteral("some.md") << QStringLiteral("AbOuNdS")
                                  << QStringLiteral("some.md") << false;
    }

    void exportsTheNotesListed()
    {
        QFETCH(QString, name);
        QFETCH(QString, filter);
        QFETCH(QString, written);
        QFETCH(bool, plain);
        Notes n;
        QVERIFY(n.start());
        NotesWindow *window = n.open();
        QTest::keyClicks(window->filterBox(), filter);
        n.r.ui.saveFileNames = {n.r.home.filePath(name)};
        window->exportButton()->click();

        QCOMPARE(n.r.ui.saveRequests.size(), 1);
        const SaveFileRequest request = n.r.ui.saveRequests.first();
        QCOMPARE(request.filter, QStringLiteral("Markdown (*.md);;Plain Text (*.txt);;HTML (*.html *.htm);;"
                                                "OpenDocument Text (*.odt);;PDF (*.pdf)"));
        QVERIFY(request.fileName.endsWith(QStringLiteral(".md")));
        QVERIFY2(n.r.ui.messages.isEmpty(), qPrintable(n.r.ui.texts().join(QLatin1Char('\n'))));
        const std::vector<NoteRecord> listed = n.listedNotes();
        QCOMPARE(listed.size(), std::size_t(filter.isEmpty() ? 4 : 1));
        const QString title = QString::fromLatin1(BookFacts::sampleTitle);
        QCOMPARE(bytesOf(n.r.home.filePath(written)),
                 plain ? NotesMarkdown::plainText(title, listed) : NotesMarkdown::markdown(title, listed));
        QVERIFY(bytesOf(n.r.home.filePath(written)).contains(plain ? "\r\nSection -, page 4\r\n"
                                                                     : "\n## Section -, page 4\n"));
        // The next export offers the name chosen.
        n.r.ui.saveFileNames = {QString()};
        window->exportButton()->click();
        QCOMPARE(n.r.ui.saveRequests.last().fileName, n.r.home.filePath(written));
    }

    void anExistingFileIsReplacedOnlyOnYes_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("Yes") << true;
        QTest::newRow("No") << false;
    }

    void anExistingFileIsReplacedOnlyOnYes()
    {
        QFETCH(bool, yes);
        Notes n;
        QVERIFY(n.start());
        NotesWindow *window = n.open();
        const QString path = n.r.home.filePath(QStringLiteral("notes.md"));
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("last year's notes\n");
        old.close();
        n.r.ui.saveFileNames = {path};
        n.r.ui.queueAnswer(yes ? MessageAnswer::Yes : MessageAnswer::No);
        window->exportButton()->click();
        QCOMPARE(n.r.ui.texts(), QStringList{QStringLiteral("File Exists. Overwrite it?")});
        QCOMPARE(bytesOf(path).startsWith("# Notes on "), yes);
    }

    // The note being typed is saved first, so the file holds it as it stands.
    void theNoteBeingTypedIsExported()
    {
        Notes n;
        QVERIFY(n.start());
        n.r.reading.setNoteSaveDelay(60000);
        NotesWindow *window = n.open();
        QVERIFY(n.r.goTo(7));
        n.r.shell.notePane()->setText(QStringLiteral("Typed just now"));
        QVERIFY(n.r.reading.hasUnsavedNote());
        const QString path = n.r.home.filePath(QStringLiteral("now.md"));
        n.r.ui.saveFileNames = {path};
        window->exportButton()->click();
        QVERIFY(bytesOf(path).contains("## Section VII, page 6\n\nTyped just now\n"));
        QCOMPARE(window->shownIds(), (QList<qint64>{1, 3, 5, 7, 9}));
    }

    void nothingToExportIsSaid()
    {
        Notes n(pagedRows(4));
        QVERIFY(n.start());
        NotesWindow *window = n.open();
        QCOMPARE(window->countLabel()->text(), QStringLiteral("No notes"));
        window->exportButton()->click();
        QVERIFY(n.r.ui.saveRequests.isEmpty());
        QCOMPARE(n.r.ui.messages.size(), 1);
        QVERIFY(n.r.ui.messages[0].text.contains(QStringLiteral("no notes")));
    }

    // Into a "folder" that is a file: one message naming the file, and the file that was there untouched.
    void aFailedExportIsSaidAndLeavesNothing()
    {
        Notes n;
        QVERIFY(n.start());
        NotesWindow *window = n.open();
        const QByteArray before = "The file saved last time, which must come through whole.\r\n";
        const QString old = n.r.home.filePath(QStringLiteral("saved.md"));
        QFile file(old);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(before), before.size());
        file.close();
        const QString path = old + QStringLiteral("/inside.md");
        n.r.ui.saveFileNames = {path};
        window->exportButton()->click();
        QCOMPARE(n.r.ui.messages.size(), 1);
        QCOMPARE(n.r.ui.messages[0].icon, MessageIcon::Exclamation);
        QVERIFY2(n.r.ui.messages[0].text.contains(QDir::toNativeSeparators(path)), qPrintable(n.r.ui.messages[0].text));
        QCOMPARE(bytesOf(old), before);
        const QStringList left = QDir(n.r.home.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        QCOMPARE(left, QStringList{QStringLiteral("saved.md")});
        QVERIFY(window->isVisible());
    }

    void everyControlIsNamedForAScreenReader()
    {
        Notes n;
        QVERIFY(n.start());
        NotesWindow *window = n.open();
        QCOMPARE(spoken(window->filterBox()), QStringLiteral("Filter"));
        QCOMPARE(window->findChild<QLabel *>(QStringLiteral("lblFilter"))->buddy(), window->filterBox());
        QCOMPARE(spoken(window->notesView()), QStringLiteral("Your notes"));
        QCOMPARE(spoken(window->countLabel()), QStringLiteral("4 notes"));
        QCOMPARE(spoken(window->exportButton()), QStringLiteral("Export..."));
        QCOMPARE(spoken(window->closeButton()), QStringLiteral("Close"));
        QCOMPARE(spoken(window->descendingBox()), QStringLiteral("Descending"));
        QCOMPARE(spoken(window->emptiedBox()), QStringLiteral("Show emptied notes"));
        QCOMPARE(spoken(window->restoreButton()), QStringLiteral("Restore"));
        QTest::keyClicks(window->filterBox(), QStringLiteral("light"));
        QCOMPARE(spoken(window->countLabel()), QStringLiteral("1 of 4 notes"));
        QVERIFY(!window->exportButton()->autoDefault());
    }

    void escapeClosesTheWindow_data()
    {
        QTest::addColumn<bool>("inList");
        QTest::newRow("from the filter") << false;
        QTest::newRow("from the list") << true;
    }

    void escapeClosesTheWindow()
    {
        QFETCH(bool, inList);
        Notes n;
        QVERIFY(n.start());
        NotesWindow *window = n.open();
        QTest::keyClick(inList ? static_cast<QWidget *>(window->notesView()) : window->filterBox(), Qt::Key_Escape);
        QVERIFY(!window->isVisible());
        // Opened again, it lists the book afresh and the filter takes the typing.
        n.r.item(MenuAction::AllNotes)->trigger();
        QVERIFY(window->isVisible());
        QCOMPARE(window->focusWidget(), window->filterBox());
    }
};

QTEST_MAIN(TestNotesWindow)
#include "test_noteswindow.moc"
