/*
 * Checks that a copied passage carries a line saying where it comes from, both as plain text and
 * as HTML. One test drives the whole path: it sets a selection on a page of three sections,
 * triggers the menu action and reads both forms from the clipboard. Two more call the function
 * that builds the reference line directly, one with a single numeral and page, the other with a
 * list of sections. The selections are offsets into the page text, so the sample sections and the
 * offsets have to change together.
 */
#include "output/outputtools.h"
#include "output/printing.h"
#include "output/referencecopy.h"
#include "support/readingfixture.h"

#include "common/textbox.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>

namespace {

// The gap between two sections on the page: two line ends, so four characters in the offsets
// below.
const QString sep = QStringLiteral("\r\n\r\n");

// Three sections on one screen page: the second two lines long, the third without a numeral.
std::vector<TestRow> referenceRows()
{
    // The second text has an ampersand and angle brackets, which the HTML form must escape, and a
    // line end of its own, which must become a line break where the gap between sections starts a
    // new paragraph. The fourth section shows that a whole-page copy stops at the end of the page.
    return {{1, QStringLiteral("I"), 3, QStringLiteral("First section text."), QVariant()},
            {2, QStringLiteral("XII"), 34, QStringLiteral("Second & <last> text.\r\nIts second line."), QVariant()},
            {3, QVariant(), 35, QStringLiteral("Third section text."), QVariant()},
            {4, QStringLiteral("IV"), 36, QStringLiteral("Fourth, on the next page."), QVariant()}};
}

QString reference(const QString &where)
{
    return QStringLiteral("\u2014 Lumivane: Study Tool, ") + where;
}

} // namespace

class TestCopyReference : public QObject
{
    Q_OBJECT

private slots:
    // Without this reset, the text copied by an earlier row could be mistaken for the result of
    // the current one.
    void init() { QGuiApplication::clipboard()->setText(QStringLiteral("held before")); }

    void copiesWithWhereItIsFrom_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("html");
        // 19 is the length of "First section text." and 4 that of the gap after it, so section XII
        // begins at 23. Its text is 21 + 2 + 16 = 39 characters, and another gap of 4 puts the
        // third section at 66.
        const int second = 19 + 4; // where section XII begins in the page text
        const int third = second + 39 + 4;
        // The third section has no numeral: the numerals named are the first and the last there are.
        const QString wholePage = reference(QStringLiteral("Sections I\u2013XII, pp. 3\u201335"));
        // With nothing selected the whole page is copied and no message appears. Only one line end
        // stands between the last section and the reference. The page range still runs to 35,
        // because the third section counts for its page even though it has no numeral to give.
        QTest::newRow("no selection: the whole page")
            << 0 << 0
            << QStringLiteral("First section text.") + sep + QStringLiteral("Second & <last> text.\r\nIts second line.")
                   + sep + QStringLiteral("Third section text.\r\n") + wholePage
            << QStringLiteral("<p>First section text.</p><p>Second &amp; &lt;last&gt; text.<br>Its second line.</p>"
                              "<p>Third section text.</p><p><i>")
                   + wholePage + QStringLiteral("</i></p>");
        QTest::newRow("within the second section")
            << second << 6 << QStringLiteral("Second\r\n") + reference(QStringLiteral("Section XII, p. 34"))
            << QStringLiteral("<p>Second</p><p><i>") + reference(QStringLiteral("Section XII, p. 34"))
                   + QStringLiteral("</i></p>");
        // The 32 characters from 6 are 13 of the first section, 4 of the gap and 15 of the second,
        // ending at 38. Part of a section is enough for its numeral and page to be named.
        QTest::newRow("from the first section into the second: both named")
            << 6 << 32
            << QStringLiteral("section text.") + sep + QStringLiteral("Second & <last>\r\n")
                   + reference(QStringLiteral("Sections I\u2013XII, pp. 3\u201334"))
            << QStringLiteral("<p>section text.</p><p>Second &amp; &lt;last&gt;</p><p><i>")
                   + reference(QStringLiteral("Sections I\u2013XII, pp. 3\u201334")) + QStringLiteral("</i></p>");
        QTest::newRow("the break after a section is no part of the next")
            << 6 << 17 << QStringLiteral("section text.\r\n") + reference(QStringLiteral("Section I, p. 3"))
            << QStringLiteral("<p>section text.</p><p><i>") + reference(QStringLiteral("Section I, p. 3"))
                   + QStringLiteral("</i></p>");
        // The selection runs from 19 to 29: the gap, then "Second". The gap stays in the text and
        // gives an empty first paragraph in the HTML, but 19 is already past the last character of
        // section I, so that section is not named.
        QTest::newRow("the break before a section is no part of the last")
            << 19 << 10 << QStringLiteral("\r\n\r\nSecond\r\n") + reference(QStringLiteral("Section XII, p. 34"))
            << QStringLiteral("<p></p><p>Second</p><p><i>") + reference(QStringLiteral("Section XII, p. 34"))
                   + QStringLiteral("</i></p>");
        QTest::newRow("a section without a numeral names its page")
            << third << 5 << QStringLiteral("Third\r\n") + reference(QStringLiteral("p. 35"))
            << QStringLiteral("<p>Third</p><p><i>") + reference(QStringLiteral("p. 35")) + QStringLiteral("</i></p>");
        // 23 + 16 = 39 is the start of "text."; the 13 characters are 5 of that word, 2 of the
        // line end and 6 of the next line.
        QTest::newRow("across a line break")
            << second + 16 << 13 << QStringLiteral("text.\r\nIts se\r\n") + reference(QStringLiteral("Section XII, p. 34"))
            << QStringLiteral("<p>text.<br>Its se</p><p><i>") + reference(QStringLiteral("Section XII, p. 34"))
                   + QStringLiteral("</i></p>");
    }

    void copiesWithWhereItIsFrom()
    {
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(QString, text);
        QFETCH(QString, html);
        Reading r(referenceRows(), 3);
        Printing printing;
        OutputTools tools(r.room(), printing);
        QVERIFY(r.start());
        QAction *copy = r.item(MenuAction::CopyWithReference);
        QVERIFY(copy->isEnabled());
        r.shell.pagePane()->setSelection(start, length);
        copy->trigger();
        // The clipboard owns this object and may replace it when its contents change, so it is
        // read at once and not deleted here.
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        QVERIFY(data);
        QCOMPARE(data->text(), text);
        QVERIFY(data->hasHtml());
        QCOMPARE(data->html(), html);
        QVERIFY(r.ui.messages.isEmpty());
    }

    void theReferenceLine_data()
    {
        QTest::addColumn<QVariant>("roman");
        QTest::addColumn<qint64>("page");
        QTest::addColumn<QString>("line");
        // The casts are needed: Qt Test wants the type of a value to match its column exactly, and
        // a plain int would not pass for qint64.
        QTest::newRow("a numeral") << QVariant(QStringLiteral("XII")) << qint64(34)
                                   << QStringLiteral("\u2014 Title, Section XII, p. 34");
        // The numeral is trimmed before use. In the next two rows a null and an empty numeral both
        // drop the section part together with its comma.
        QTest::newRow("blanks around it") << QVariant(QStringLiteral(" IV ")) << qint64(7)
                                          << QStringLiteral("\u2014 Title, Section IV, p. 7");
        QTest::newRow("Null") << QVariant() << qint64(3) << QStringLiteral("\u2014 Title, p. 3");
        QTest::newRow("empty") << QVariant(QString()) << qint64(3) << QStringLiteral("\u2014 Title, p. 3");
    }

    // Over several sections: the first and the last numeral among them, and their pages.
    void theReferenceLineOverSections_data()
    {
        QTest::addColumn<QVariantList>("romans");
        QTest::addColumn<QList<qint64>>("pages");
        QTest::addColumn<QString>("line");
        // Equal first and last pages shrink to a single "p. 872", while the numerals still form a
        // range.
        QTest::newRow("three on one page") << QVariantList{QStringLiteral("John 3:16"), QStringLiteral("John 3:17"),
                                                          QStringLiteral("John 3:18")}
                                         << QList<qint64>{872, 872, 872}
                                         << QStringLiteral("\u2014 Title, Sections John 3:16\u2013John 3:18, p. 872");
        QTest::newRow("over two pages") << QVariantList{QStringLiteral("XII"), QStringLiteral("XIII")}
                                        << QList<qint64>{34, 35}
                                        << QStringLiteral("\u2014 Title, Sections XII\u2013XIII, pp. 34\u201335");
        // Numerals and pages are decided apart: the one numeral left gives the singular "Section
        // XII", while 34 and 35 still make a page range.
        QTest::newRow("the last without a numeral") << QVariantList{QStringLiteral("XII"), QVariant()}
                                                    << QList<qint64>{34, 35}
                                                    << QStringLiteral("\u2014 Title, Section XII, pp. 34\u201335");
        QTest::newRow("none with a numeral") << QVariantList{QVariant(), QString()} << QList<qint64>{3, 4}
                                             << QStringLiteral("\u2014 Title, pp. 3\u20134");
    }

    void theReferenceLineOverSections()
    {
        QFETCH(QVariantList, romans);
        QFETCH(QList<qint64>, pages);
        QFETCH(QString, line);
        // The two lists run in parallel and must be equally long, since the loop counts by the
        // numerals and reads a page at the same index.
        std::vector<PageSection> covered;
        for (qsizetype i = 0; i < romans.size(); ++i)
            covered.push_back({i + 1, romans.at(i), pages.at(i), int(i) * 10});
        QCOMPARE(ReferenceCopy::referenceLine(QStringLiteral("Title"), covered), line);
    }

    void theReferenceLine()
    {
        QFETCH(QVariant, roman);
        QFETCH(qint64, page);
        QFETCH(QString, line);
        QCOMPARE(ReferenceCopy::referenceLine(QStringLiteral("Title"), roman, page), line);
    }
};

QTEST_MAIN(TestCopyReference)
#include "test_copyreference.moc"
