/*
 * Prints through Printing to PDF files and reads the pages back with PdfText, checking text,
 * footers, sheet breaks, copies and failures. Some tests run a whole Reader and trigger its menu
 * or keys, so the page text and footer come from OutputTools; the others call choosePrinter and
 * then PrintText or PrintTexts directly, where no footer is added. The fake UI stands in for the
 * printer dialog, so the output file and copy counts must be set before the dialog is asked for.
 * Layout is checked against linesOnSheets, which gives the lines of each sheet without printing
 * them.
 */
#include "app/readerrooms.h"
#include "common/textbox.h"
#include "output/outputtools.h"
#include "output/pdftext.h"
#include "output/printing.h"
#include "reader/readerfixture.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QPrinter>
#include <QTest>

namespace {

// Rows whose book pages differ from section to section, so a footer shows which one it took.
std::vector<TestRow> spreadRows()
{
    // With two sections to a screen page, sections II and III share a page but not a book page (34
    // and 35), which shows whether a footer follows the first section or the last.
    return {{1, QStringLiteral("I"), 3, QStringLiteral("First section text."), QVariant()},
            {2, QStringLiteral("II"), 34, QStringLiteral("Second section text."), QVariant()},
            {3, QStringLiteral("III"), 35, QStringLiteral("Third section text."), QVariant()},
            {4, QStringLiteral("IV"), 37, QStringLiteral("Fourth section text."), QVariant()}};
}

// The lines are joined without a trailing break, so numberedLines(3) gives exactly three lines and
// no empty fourth. Each is short enough to stay on one printed line, which makes the line count
// usable as a measure of a sheet.
QString numberedLines(int count)
{
    QStringList lines;
    for (int n = 1; n <= count; ++n)
        lines.append(QStringLiteral("Line %1").arg(n));
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace

// Qt Test runs a slot once for each row of the slot with the same name and _data. Each run builds
// its own Printing, or a ReaderRooms holding one, so a copy count left on the printer cannot reach
// the next run.
class TestPrinting : public QObject
{
    Q_OBJECT

private slots:
    void pageWithItsFooter_data()
    {
        // A move shifts the page by one section, not by a whole page. With two sections shown, 0
        // moves give First and Second, 1 gives Second and Third, and 3 leave Fourth alone because
        // no section follows it.
        QTest::addColumn<int>("moves");
        QTest::addColumn<QString>("footer");
        QTest::addColumn<QStringList>("sections");
        QTest::newRow("first page") << 0 << QStringLiteral("Lumivane p.3")
                                    << QStringList{QStringLiteral("First"), QStringLiteral("Second")};
        // The screen page runs over pages 34 and 35; the footer names the first section's page.
        QTest::newRow("page spanning two book pages")
            << 1 << QStringLiteral("Lumivane p.34") << QStringList{QStringLiteral("Second"), QStringLiteral("Third")};
        QTest::newRow("last page") << 3 << QStringLiteral("Lumivane p.37") << QStringList{QStringLiteral("Fourth")};
    }

    void pageWithItsFooter()
    {
        QFETCH(int, moves);
        QFETCH(QString, footer);
        QFETCH(QStringList, sections);
        Reader r(spreadRows(), 2);
        // Declared before tools, which is given it, so it is destroyed after tools.
        Printing printing;
        OutputTools tools(r.room(), printing);
        QVERIFY(r.start());
        for (int i = 0; i < moves; ++i)
            QVERIFY(r.step(ReadingSession::Direction::Next));
        QVERIFY(r.item("mnuFile_0")->isEnabled());
        const QString pdf = r.home.filePath(QStringLiteral("page.pdf"));
        // The dialog is answered from these two fields when the menu item is triggered, so they
        // have to be filled in first.
        r.ui.printerOutputFile = pdf;
        r.ui.printerCopies = {1};

        r.item("mnuFile_0")->trigger();

        QCOMPARE(r.ui.printerDialogs, 1);
        QCOMPARE(PdfText::pageCount(pdf), 1);
        const PdfText text = PdfText::of(pdf);
        QVERIFY2(text.read, qPrintable(text.error));
        // value(0) gives an empty string when there is no page, where at(0) would assert.
        const QStringList lines = PdfText::lines(text.pages.value(0));
        QCOMPARE(lines.constLast(), footer);
        for (const QString &section : sections)
            QVERIFY2(lines.contains(section + QStringLiteral(" section text.")), qPrintable(lines.join(u'|')));
        // One line for each section plus the footer: a section from a neighbouring page would
        // raise the count. Blank lines do not count here, though the page text has one before the
        // footer.
        QCOMPARE(lines.size(), sections.size() + 1);
        QVERIFY(r.ui.messages.isEmpty());
        QCOMPARE(r.ui.busyDepth, 0);
        // The blank line before the footer is checked on the text itself, since the lines read
        // back from the PDF do not show it.
        QVERIFY(tools.printedPageText().endsWith(QStringLiteral("\r\n\r\n") + footer));
    }

    // A page longer than a sheet, printed from the window: every word of it once, in order, each sheet full
    // but for the room of its footer, and every sheet closed by a footer naming the book pages of the
    // sections whose words it shows.
    void aLongPageHasAFooterOnEverySheet_data()
    {
        QTest::addColumn<QList<int>>("wordsPerSection");
        QTest::addColumn<QList<int>>("pages");
        // 2214 words with a break after each 40 make 55 full lines and a last one of 14 words,
        // before any wrapping.
        QTest::newRow("one section over several sheets") << QList<int>{2214} << QList<int>{1};
        // Sections 2 and 3 share book page 2 and no section begins on page 3. A sheet showing only
        // those two must read p.2, and one running from section 3 into section 4 must read pp.2-4.
        QTest::newRow("sections on several book pages") << QList<int>{700, 900, 60, 500} << QList<int>{1, 2, 2, 4};
    }

    void aLongPageHasAFooterOnEverySheet()
    {
        QFETCH(QList<int>, wordsPerSection);
        QFETCH(QList<int>, pages);
        // Each word names its section (s2w17), so a sheet's words tell which sections it shows.
        std::vector<TestRow> rows;
        QStringList words;
        for (qsizetype s = 0; s < wordsPerSection.size(); ++s) {
            QString body;
            for (int n = 1; n <= wordsPerSection.at(s); ++n) {
                words.append(QStringLiteral("s%1w%2").arg(s + 1).arg(n));
                body += words.constLast() + (n % 40 == 0 ? QStringLiteral("\r\n") : QStringLiteral(" "));
            }
            // Trimming drops the separator after the last word, so a body ends in text and adds no
            // blank line of its own.
            rows.push_back({s + 1, QStringLiteral("Genesis %1").arg(s + 1), pages.at(s), body.trimmed(), QVariant()});
        }
        // This section lies just past the screen page, which holds only the sections counted in
        // wordsPerSection. It is left out of words, so printing it would break the final
        // comparison.
        rows.push_back({qint64(rows.size()) + 1, QStringLiteral("Exodus 1"), 9, QStringLiteral("Next."), QVariant()});
        Reader r(rows, int(wordsPerSection.size()));
        Printing printing;
        OutputTools tools(r.room(), printing);
        QVERIFY(r.start());
        const QString pdf = r.home.filePath(QStringLiteral("long page.pdf"));
        r.ui.printerOutputFile = pdf;
        r.ui.printerCopies = {1};

        r.item("mnuFile_0")->trigger();

        QVERIFY(r.ui.messages.isEmpty());
        const PdfText text = PdfText::of(pdf);
        QVERIFY2(text.read, qPrintable(text.error));
        QVERIFY2(text.pages.size() > 1, qPrintable(QString::number(text.pages.size())));
        QCOMPARE(int(text.pages.size()), PdfText::pageCount(pdf));
        // The capacity of a sheet is measured with 400 one-line paragraphs, more than a sheet
        // holds, on the same Printing that made the file. That keeps the test free of a fixed line
        // count, which would change with the font.
        const int perSheet = int(printing.linesOnSheets(numberedLines(400)).first().size());
        QStringList printed;
        for (qsizetype i = 0; i < text.pages.size(); ++i) {
            QStringList lines = PdfText::lines(text.pages.at(i));
            // The footer is taken off before the words are read, or its own words would be counted
            // as body text.
            const QString footer = lines.takeLast();
            int first = 0;
            int last = 0;
            for (const QString &word : lines.join(u' ').split(u' ', Qt::SkipEmptyParts)) {
                printed.append(word);
                // The digits between s and w are the section: in s2w17 the w is at index 2, so
                // mid(1, 1) gives 2. A word of another form gives 0.
                const int section = word.mid(1, word.indexOf(u'w') - 1).toInt();
                // first keeps the first section number above 0, while last is overwritten by each
                // word and so ends as the section of the sheet's final word.
                first = first ? first : section;
                last = section;
            }
            // Fails on a sheet that holds a footer and no words. It also has to come before the
            // lookups below, where a first of 0 would index pages at -1.
            QVERIFY2(first > 0, qPrintable(text.pages.at(i)));
            const int from = pages.at(first - 1);
            const int to = pages.at(last - 1);
            // The range comes from the words on this sheet alone. A sheet with sections 1 and 2
            // has pages 1 and 2 and reads pp.1-2; one with sections 2 and 3 has page 2 twice and
            // reads p.2.
            QCOMPARE(footer, from == to ? QStringLiteral("Lumivane p.%1").arg(from)
                                        : QStringLiteral("Lumivane pp.%1-%2").arg(from).arg(to));
            // Full but for a blank line and the footer: the blank lines between sections are room too.
            if (i + 1 < text.pages.size() && wordsPerSection.size() == 1)
                QCOMPARE(int(lines.size()), perSheet - 2);
        }
        // Comparing the whole list catches a word lost at a sheet break, one printed twice and one
        // out of order.
        QCOMPARE(printed, words);
    }

    void copies_data()
    {
        QTest::addColumn<int>("copies");
        QTest::newRow("one") << 1;
        QTest::newRow("three") << 3;
    }

    void copies()
    {
        QFETCH(int, copies);
        Reader r(spreadRows(), 1);
        Printing printing;
        OutputTools tools(r.room(), printing);
        QVERIFY(r.start());
        const QString pdf = r.home.filePath(QStringLiteral("copies.pdf"));
        r.ui.printerOutputFile = pdf;
        r.ui.printerCopies = {copies};

        r.item("mnuFile_0")->trigger();

        // A file cannot make copies itself, so each copy is a page of its own.
        QCOMPARE(PdfText::pageCount(pdf), copies);
        const PdfText text = PdfText::of(pdf);
        QVERIFY2(text.read, qPrintable(text.error));
        QCOMPARE(text.pages.size(), copies);
        for (const QString &page : text.pages)
            QCOMPARE(PdfText::lines(page),
                     (QStringList{QStringLiteral("First section text."), QStringLiteral("Lumivane p.3")}));
        // The dialog offers the reader's number again next time.
        QCOMPARE(printing.printer().copyCount(), copies);
    }

    // The page and the feast wizard print on the program's one printer: the copies chosen for the one are
    // offered for the other.
    void thePageAndTheFeastShareOnePrinter()
    {
        Reader r(spreadRows(), 1);
        ReaderRooms rooms(r.room());
        QVERIFY(r.start());
        r.ui.printerOutputFile = r.home.filePath(QStringLiteral("shared.pdf"));
        // One answer for each dialog in turn: 3 copies for the page, then 0, which stands for
        // cancelling the feast's dialog.
        r.ui.printerCopies = {3, 0};

        r.item("mnuFile_0")->trigger();
        QVERIFY(!rooms.feast.output().print({QString(), QStringLiteral("Feast of Light")})); // cancelled

        // The first dialog offers the printer's initial 1. The second offers 3, the number
        // accepted for the page, and cancelling it leaves that 3 on the printer.
        QCOMPARE(r.ui.printerCopiesOffered, (QList<int>{1, 3}));
        QCOMPARE(rooms.printing.printer().copyCount(), 3);
    }

    void cancelPrintsNothingAndTheNextPrintWorks()
    {
        Reader r(spreadRows(), 1);
        Printing printing;
        OutputTools tools(r.room(), printing);
        QVERIFY(r.start());
        const QString pdf = r.home.filePath(QStringLiteral("cancel.pdf"));
        r.ui.printerOutputFile = pdf;
        // The first dialog is cancelled and the second accepted for one copy, on the same
        // Printing, so a cancel that left it in a bad state would show in the second print.
        r.ui.printerCopies = {0, 1};

        r.item("mnuFile_0")->trigger();
        QCOMPARE(r.ui.printerDialogs, 1);
        QVERIFY(!QFileInfo::exists(pdf));
        QVERIFY(r.ui.messages.isEmpty());

        r.item("mnuFile_0")->trigger();
        QCOMPARE(r.ui.printerDialogs, 2);
        QCOMPARE(PdfText::pageCount(pdf), 1);
        QVERIFY(r.ui.messages.isEmpty());
    }

    void shortcutPrintsFromTheNotePane()
    {
        Reader r(spreadRows(), 1);
        Printing printing;
        OutputTools tools(r.room(), printing);
        QVERIFY(r.start());
        // Qt matches a window's shortcuts only while that window is active, so the key press has
        // to wait for this.
        QVERIFY(QTest::qWaitForWindowActive(r.window.get()));
        const QString pdf = r.home.filePath(QStringLiteral("keys.pdf"));
        r.ui.printerOutputFile = pdf;
        r.ui.printerCopies = {1};
        // The focus is put in a text field on purpose: the shortcut must work there too, and not
        // just from the page.
        r.window->notePane()->setFocus();
        QTest::keyClick(r.window->notePane(), Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(r.ui.printerDialogs, 1);
        QCOMPARE(PdfText::pageCount(pdf), 1);
    }

    // A text longer than the box runs on, sheet after sheet: nothing is left off, and the first sheet holds
    // exactly the lines that fit in the box, where a text that fits would have them.
    void textBeyondTheBoxRunsOn()
    {
        Printing printing;
        FakeUi ui;
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("long.pdf"));
        ui.printerOutputFile = pdf;
        ui.printerCopies = {1};
        // The printer must be chosen before the text is laid out or printed, because the file name
        // reaches it here and the font is measured on it.
        QVERIFY(printing.choosePrinter(ui));
        const QString text = numberedLines(120);

        const QList<QStringList> sheets = printing.linesOnSheets(text);
        QVERIFY(printing.PrintText(text));

        QVERIFY2(sheets.size() > 1, qPrintable(QString::number(sheets.size())));
        QCOMPARE(PdfText::pageCount(pdf), int(sheets.size()));
        const PdfText read = PdfText::of(pdf);
        QVERIFY2(read.read, qPrintable(read.error));
        QStringList printed;
        for (qsizetype i = 0; i < read.pages.size(); ++i) {
            // value(i) gives an empty list past the end, so a surplus page fails the comparison
            // instead of asserting.
            QCOMPARE(PdfText::lines(read.pages.at(i)), sheets.value(i));
            printed += PdfText::lines(read.pages.at(i));
        }
        // Checked before the loop, which reads printed.at(0) to printed.at(119).
        QCOMPARE(printed.size(), 120);
        for (int n = 1; n <= 120; ++n)
            QCOMPARE(printed.at(n - 1), QStringLiteral("Line %1").arg(n));

        // A sheet holds the lines whose whole height fits in the box's 8100 twips.
        QFont font(QStringLiteral("Arial"));
        // The bounds below hold only if this is the font Printing lays out with, so a change of
        // font there has to be repeated here.
        font.setStyleHint(QFont::SansSerif);
        font.setPointSizeF(11.25);
        font.setBold(true);
        // The height is in the printer's own units, so dividing by its dots per inch gives inches,
        // and 1440 twips make an inch. A height of 225 units at 1200 dpi would be 270 twips, and
        // 30 such lines would fill the 8100.
        const double lineTwips = QFontMetricsF(font, &printing.printer()).height() * 1440.0
                                 / printing.printer().logicalDpiY();
        const int kept = static_cast<int>(sheets.first().size());
        QVERIFY(kept > 10 && kept < 120);
        // The two checks close in on the count from both sides: the kept lines fit and one more
        // would not. The one per cent allows for rounding in the font metrics.
        QVERIFY2(kept * lineTwips <= 8100 * 1.01, qPrintable(QString::number(kept * lineTwips)));
        QVERIFY2((kept + 1) * lineTwips > 8100 * 0.99, qPrintable(QString::number((kept + 1) * lineTwips)));
        // A text of exactly that many lines stays on one sheet, with no empty second one.
        QCOMPARE(printing.linesOnSheets(numberedLines(kept)), QList<QStringList>{sheets.first()});
    }

    // The empty lines between sections that fall at a sheet's foot end it; the next sheet begins with text.
    void aSheetBeginsWithText()
    {
        Printing printing;
        FakeUi ui;
        QTemporaryDir dir;
        ui.printerOutputFile = dir.filePath(QStringLiteral("blank.pdf"));
        ui.printerCopies = {1};
        QVERIFY(printing.choosePrinter(ui));
        const int perSheet = int(printing.linesOnSheets(numberedLines(200)).first().size());
        for (int blanks : {1, 2, 5}) {
            // The first part fills the sheet exactly. The break before the last line ends the line
            // above it, so blanks is the number of empty lines between: 1 gives one, 5 gives five.
            // Carried over, they would open the second sheet.
            const QString text = numberedLines(perSheet) + QString(QStringLiteral("\r\n")).repeated(blanks)
                                 + QStringLiteral("\r\nAfter the break");
            const QList<QStringList> sheets = printing.linesOnSheets(text);
            QCOMPARE(sheets.size(), 2);
            QCOMPARE(sheets.at(1).first(), QStringLiteral("After the break"));
        }
    }

    void longLinesWrapWithinTheBox()
    {
        Printing printing;
        FakeUi ui;
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("wrap.pdf"));
        ui.printerOutputFile = pdf;
        ui.printerCopies = {1};
        QVERIFY(printing.choosePrinter(ui));
        QStringList words;
        for (int n = 1; n <= 60; ++n)
            words.append(QStringLiteral("word%1").arg(n));
        // 180 letters without a space cannot be wrapped between words, so the layout has to break
        // inside the word.
        const QString unbroken(180, QLatin1Char('x'));
        const QString text = words.join(u' ') + QStringLiteral("\r\n") + unbroken;

        QVERIFY(printing.PrintText(text));

        const PdfText read = PdfText::of(pdf);
        QVERIFY2(read.read, qPrintable(read.error));
        const QStringList printed = PdfText::lines(read.pages.value(0));
        QCOMPARE(QList<QStringList>{printed}, printing.linesOnSheets(text));
        QVERIFY2(printed.size() >= 4, qPrintable(printed.join(u'|'))); // both paragraphs wrapped
        // Joining the lines with spaces restores the 60 words only if no line broke inside one of
        // them. What follows them is the pieces of the long word, cut off by mid.
        QCOMPARE(printed.join(u' ').split(u' ', Qt::SkipEmptyParts).mid(0, 60), words);
        // The pieces start at the first line made of x alone and are joined with nothing between
        // them, so a letter lost or a hyphen added at a break would show.
        QCOMPARE(printed.mid(printed.indexOf(QRegularExpression(QStringLiteral("^x+$")))).join(QString()), unbroken);
    }

    void severalPagesInOneJob_data()
    {
        QTest::addColumn<bool>("collate");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("collated sets") << true
                                       << QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta"),
                                                      QStringLiteral("Alpha"), QStringLiteral("Beta")};
        QTest::newRow("each page twice") << false
                                         << QStringList{QStringLiteral("Alpha"), QStringLiteral("Alpha"),
                                                        QStringLiteral("Beta"), QStringLiteral("Beta")};
    }

    void severalPagesInOneJob()
    {
        QFETCH(bool, collate);
        QFETCH(QStringList, order);
        Printing printing;
        FakeUi ui;
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("feast.pdf"));
        ui.printerOutputFile = pdf;
        ui.printerCopies = {2};
        QVERIFY(printing.choosePrinter(ui));
        // Set after the printer is chosen and before the job, which reads it to order the copies.
        printing.printer().setCollateCopies(collate);

        QVERIFY(printing.PrintTexts({QStringLiteral("Alpha"), QStringLiteral("Beta")}));

        const PdfText read = PdfText::of(pdf);
        QVERIFY2(read.read, qPrintable(read.error));
        QStringList pages;
        for (const QString &page : read.pages)
            pages.append(PdfText::lines(page).join(u' '));
        QCOMPARE(pages, order);
        // Printing two copies as pages of their own must leave the chosen count on the printer, as
        // the next dialog offers it.
        QCOMPARE(printing.printer().copyCount(), 2);
        QCOMPARE(printing.printer().pageLayout().orientation(), QPageLayout::Portrait);
    }

    // The feast's writings: each begins on a sheet of its own, and a long one runs on over as many as it needs.
    void aLongTextInAJobRunsOn_data()
    {
        QTest::addColumn<bool>("collate");
        QTest::newRow("collated") << true;
        QTest::newRow("each sheet twice") << false;
    }

    void aLongTextInAJobRunsOn()
    {
        QFETCH(bool, collate);
        Printing printing;
        FakeUi ui;
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("feast.pdf"));
        ui.printerOutputFile = pdf;
        ui.printerCopies = {2};
        QVERIFY(printing.choosePrinter(ui));
        printing.printer().setCollateCopies(collate);
        const QString long_ = numberedLines(120);
        QVERIFY(printing.PrintTexts({long_, QStringLiteral("Beta")}));

        // linesOnSheets lays out one text at a time, so the sheets of the second text are added by
        // hand as a list of their own. Beta must not follow on the long text's last sheet, even if
        // there is room.
        QList<QStringList> oneSet = printing.linesOnSheets(long_);
        QVERIFY(oneSet.size() > 1);
        oneSet.append(QStringList{QStringLiteral("Beta")});
        QList<QStringList> expected;
        // Collated runs the whole set twice with each sheet once; otherwise the set runs once with
        // each sheet twice. If the long text took sheets A and B, the orders would be A B Beta A B
        // Beta and A A B B Beta Beta.
        for (int copy = 0; copy < (collate ? 2 : 1); ++copy) {
            for (const QStringList &sheet : oneSet) {
                for (int again = 0; again < (collate ? 1 : 2); ++again)
                    expected.append(sheet);
            }
        }
        const PdfText read = PdfText::of(pdf);
        QVERIFY2(read.read, qPrintable(read.error));
        QList<QStringList> pages;
        for (const QString &page : read.pages)
            pages.append(PdfText::lines(page));
        QCOMPARE(pages, expected);
    }

    void aPrinterThatCannotStartReportsIt()
    {
        Printing printing;
        FakeUi ui;
        ui.printerOutputFile = QStringLiteral("/nonexistent-folder/for/print.pdf");
        ui.printerCopies = {1};
        // Choosing the printer succeeds although the folder does not exist. The failure appears
        // when the job starts, and PrintText reports it by returning false.
        QVERIFY(printing.choosePrinter(ui));
        QVERIFY(!printing.PrintText(QStringLiteral("Nothing")));
    }

    void exitFromTheNotePaneSavesAndCloses()
    {
        Reader r(spreadRows(), 1);
        Printing printing;
        OutputTools tools(r.room(), printing);
        QVERIFY(r.start());
        QVERIFY(QTest::qWaitForWindowActive(r.window.get()));
        // A size set only in the running session, so finding it in the settings afterwards shows
        // that closing saved it.
        r.session.display.setFontSize(17);
        r.window->notePane()->setFocus();
        // In a text field Ctrl+X usually means cut; here it must reach the program's exit even
        // with the focus in the note pane.
        QTest::keyClick(r.window->notePane(), Qt::Key_X, Qt::ControlModifier);
        // Waits with the event loop running, since the window may not be hidden by the time the
        // key press returns. The settings are read only after this.
        QTRY_VERIFY(!r.window->isVisible());
        DisplaySettings saved;
        QString community;
        BookmarkTable bookmarks;
        LoadSettings(r.session.settings, saved, community, bookmarks);
        QCOMPARE(saved.FontSize, qint16(17));
    }
};

// Q_OBJECT is used in a .cpp file, so the generated .moc has to be included here, after the class
// it describes.
QTEST_MAIN(TestPrinting)
#include "test_printing.moc"
