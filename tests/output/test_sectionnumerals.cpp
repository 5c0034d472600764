// View, Section Numerals in Text, in the real window with every room attached: the choice per book, and
// the numeral lines on the page, the printout, the text export, the temporary window and a copy.
#include "app/readerrooms.h"
#include "output/pdftext.h"
#include "output/tempwindow.h"
#include "common/textbox.h"
#include "reader/readerfixture.h"
#include "settings/loadsavesettings.h"
#include "support/bookshapes.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QTest>

namespace {

// The real window on a book of `rows`, every room attached, opened as the program opens it.
struct Numerals : Reader
{
    explicit Numerals(const std::vector<TestRow> &rows) : Reader(rows, 3), rooms(room()) {}
    QAction *numeralsItem() const { return item("mnuView_14"); }
    ReaderRooms rooms;
};

// The page as it always read: each body and the blank lines after it.
QString bodiesOf(const std::vector<TestRow> &rows, int from, int count)
{
    QString text;
    for (int i = from; i < from + count; ++i)
        text += rows[std::size_t(i)].body.toString() + QStringLiteral("\r\n\r\n");
    return text;
}

QString fileText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

class TestSectionNumerals : public QObject
{
    Q_OBJECT

private slots:
    void theBookSaysWhetherByDefault_data()
    {
        QTest::addColumn<int>("shape");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("firstLine"); // of the page text
        QTest::newRow("sample-sized, Roman numerals: as always") << 0 << false << "Section 1.";
        QTest::newRow("1,189 chapters") << 1 << true << "Genesis 1";
        QTest::newRow("31,102 verses") << 2 << true << "1:1";
    }
    void theBookSaysWhetherByDefault()
    {
        QFETCH(int, shape);
        QFETCH(bool, shown);
        QFETCH(QString, firstLine);
        const std::vector<TestRow> rows =
            shape == 0 ? BookShapes::sampleShaped() : shape == 1 ? BookShapes::chapters() : BookShapes::verses();
        Numerals r(rows);
        QVERIFY(r.start());
        QAction *numerals = r.numeralsItem();
        QVERIFY(numerals->isEnabled());
        QVERIFY(numerals->isCheckable());
        QCOMPARE(numerals->text(), QStringLiteral("Section &Numerals in Text"));
        QCOMPARE(numerals->isChecked(), shown);
        const QString page = r.window->pagePane()->text();
        QCOMPARE(page, r.reading.page().text);
        QCOMPARE(page.section(QStringLiteral("\r\n"), 0, 0), firstLine);
        if (!shown)
            QCOMPARE(page, bodiesOf(rows, 0, 3));
        // Nothing is written for a choice the reader did not make.
        QVERIFY(!fileText(r.home.filePath(QStringLiteral("config/velluna/velluna.ini"))).contains("NumeralsInText"));
    }

    // Every view of the page takes the one page text, numeral lines and all.
    void everyViewOfThePageShowsTheNumerals()
    {
        const std::vector<TestRow> rows = BookShapes::verses();
        Numerals r(rows);
        QVERIFY(r.start());
        QVERIFY(r.goTo(102));
        const QString expected = QStringLiteral("2:2\r\nVerse 102.\r\n\r\n2:3\r\nVerse 103.\r\n\r\n2:4\r\nVerse 104.\r\n\r\n");
        QCOMPARE(r.reading.page().text, expected);
        QCOMPARE(r.window->pagePane()->text(), expected);

        r.item("mnuView_0")->trigger();
        QVERIFY(r.rooms.output.tempWindow());
        QCOMPARE(r.rooms.output.tempWindow()->textBox()->text(), expected);

        const QString exported = r.home.filePath(QStringLiteral("page.txt"));
        r.ui.saveFileNames.push_back(exported);
        r.item("mnuFile_2")->trigger();
        QVERIFY(fileText(exported).contains(expected));

        const QString printed = r.home.filePath(QStringLiteral("printed.pdf"));
        r.ui.printerOutputFile = printed;
        r.ui.printerCopies = {1};
        r.item("mnuFile_0")->trigger();
        const PdfText pdf = PdfText::of(printed);
        QVERIFY2(pdf.read, qPrintable(pdf.error));
        QCOMPARE(PdfText::lines(pdf.pages.value(0)).mid(0, 6),
                 (QStringList{"2:2", "Verse 102.", "2:3", "Verse 103.", "2:4", "Verse 104."}));

        // A copy is what is seen; its reference names the sections it covers.
        r.window->pagePane()->setSelection(0, 22);
        r.item("mnuEdit_1")->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("2:2\r\nVerse 102.\r\n\r\n2:3\r\n\u2014 %1, Sections 2:2\u20132:3, p. 4")
                     .arg(r.reading.bookTitle()));
        QVERIFY(r.ui.messages.isEmpty());
    }

    // The reader's choice is the book's: kept at once in the book's own group, read again when the book
    // opens, and no other book takes it.
    void theChoiceIsKeptForTheBook()
    {
        const std::vector<TestRow> rows = BookShapes::chapters();
        Numerals r(rows);
        QVERIFY(r.start());
        QVERIFY(r.numeralsItem()->isChecked());
        r.numeralsItem()->trigger();
        QVERIFY(!r.numeralsItem()->isChecked());
        QCOMPARE(r.reading.page().text, bodiesOf(rows, 0, 3));
        QCOMPARE(r.window->pagePane()->text(), bodiesOf(rows, 0, 3));
        QCOMPARE(LoadNumeralsInText(r.session.settings, r.session.bookGroup), std::optional<bool>(false));

        QVERIFY(r.reading.open()); // the same book again
        QVERIFY(!r.numeralsItem()->isChecked());
        QCOMPARE(r.reading.page().text, bodiesOf(rows, 0, 3));

        r.session.bookGroup = bookmarksGroupFor(r.home.filePath(QStringLiteral("another.mdb")));
        QVERIFY(r.reading.open()); // as another book of chapters would open
        QVERIFY(r.numeralsItem()->isChecked());
        QVERIFY(r.reading.page().text.startsWith(QStringLiteral("Genesis 1\r\nChapter text 1.")));

        // A settings file that cannot be written: the page follows the choice, and the reader is told.
        QFile::remove(r.home.filePath(QStringLiteral("config/velluna/velluna.ini")));
        QVERIFY(QDir().mkpath(r.home.filePath(QStringLiteral("config/velluna/velluna.ini"))));
        r.numeralsItem()->trigger();
        QCOMPARE(r.reading.page().text, bodiesOf(rows, 0, 3));
        QCOMPARE(r.ui.messages.size(), 1);
        QVERIFY(r.ui.messages.first().text.startsWith(QStringLiteral("Lumivane could not keep this choice")));
    }
};

QTEST_MAIN(TestSectionNumerals)
#include "test_sectionnumerals.moc"
