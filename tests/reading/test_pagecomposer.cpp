/*
 * Checks the text of a composed page: its caption, the cut for display, the separator after each
 * section and the optional numeral lines. The last test ties the page text to the section list
 * built from the same rows, and converts places between the full page text and the bodies alone,
 * in both directions. Those conversions matter because the find counts in the bodies, while
 * highlights are placed in the page text.
 */
#include "reading/pagecomposer.h"
#include "reading/pagesections.h"

#include <QTest>

class TestPageComposer : public QObject
{
    Q_OBJECT

private slots:
    void caption_data()
    {
        QTest::addColumn<QVariant>("roman");
        QTest::addColumn<QString>("fromPage");
        QTest::addColumn<QString>("toPage");
        QTest::addColumn<bool>("queryActive");
        QTest::addColumn<QString>("expected");

        QTest::newRow("three sections over two pages")
            << QVariant(QStringLiteral("XII")) << "34" << "36" << false << "Lumivane - Section: XII  pp.34-36";
        // Equal page numbers give "p." and one number, different ones "pp." and a range.
        QTest::newRow("next record on the same page") << QVariant(QStringLiteral("XII")) << "34" << "34" << false
                                                      << "Lumivane - Section: XII  p.34";
        QTest::newRow("next record on the next page") << QVariant(QStringLiteral("XII")) << "34" << "35" << false
                                                      << "Lumivane - Section: XII  pp.34-35";
        // An empty numeral and a null one both drop the whole " - Section: " part, not just the
        // numeral.
        QTest::newRow("empty numeral") << QVariant(QString()) << "34" << "35" << false << "Lumivane  pp.34-35";
        QTest::newRow("null numeral") << QVariant() << "34" << "35" << false << "Lumivane  pp.34-35";
        // An active query shows the first page alone, even though the pages differ (34 and 40).
        QTest::newRow("query keeps the single page") << QVariant(QStringLiteral("XII")) << "34" << "40" << true
                                                     << "Lumivane - Section: XII  p.34";
        // "3" and "03" are the same number but different strings, so they still make a range.
        QTest::newRow("pages compared as text") << QVariant(QStringLiteral("I")) << "3" << "03" << false
                                                << "Lumivane - Section: I  pp.3-03";
    }

    void caption()
    {
        QFETCH(QVariant, roman);
        QFETCH(QString, fromPage);
        QFETCH(QString, toPage);
        QFETCH(bool, queryActive);
        QFETCH(QString, expected);
        // No name is passed here, so the expected captions also fix "Lumivane" as the default
        // name.
        QCOMPARE(PageComposer::caption(roman, fromPage, toPage, queryActive), expected);
    }

    // Every book but the sample is named by its title in the caption.
    void captionName_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("caption");
        // The sample's title is shortened to the part before the colon, and an empty title gives
        // the same name; other titles are used as they stand.
        QTest::newRow("the sample") << "Lumivane: Study Tool" << "Lumivane - Section: XII  pp.34-36";
        QTest::newRow("no title read yet") << "" << "Lumivane - Section: XII  pp.34-36";
        QTest::newRow("another book") << "Psalms" << "Psalms - Section: XII  pp.34-36";
    }

    void captionName()
    {
        QFETCH(QString, title);
        QFETCH(QString, caption);
        QCOMPARE(PageComposer::caption(QStringLiteral("XII"), QStringLiteral("34"), QStringLiteral("36"), false,
                                       PageComposer::captionName(title)),
                 caption);
    }

    void displayCut_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("cut");
        QTest::newRow("short") << 100 << false;
        // The limit itself is still shown whole; the cut begins with the first character beyond
        // it.
        QTest::newRow("exactly the limit") << 31500 << false;
        QTest::newRow("one over the limit") << 31501 << true;
        QTest::newRow("far over") << 40000 << true;
    }

    void displayCut()
    {
        QFETCH(int, length);
        QFETCH(bool, cut);
        QString text;
        // Running through the alphabet makes neighbouring characters differ, so a cut that is off
        // by one shows in the comparison.
        for (int i = 0; i < length; ++i)
            text += QChar(QLatin1Char('a' + i % 26));
        const QString shown = PageComposer::truncatedForDisplay(text);
        if (!cut) {
            QCOMPARE(shown, text);
            return;
        }
        // The warning comes on top of the 31500 characters kept, so a cut text ends up longer than
        // the limit.
        QCOMPARE(shown.left(31500), text.left(31500));
        QCOMPARE(shown.mid(31500),
                 QStringLiteral("\r\n\r\n-----------------\r\nWARNING: You requested more than 32,000 characters, "
                                "which is more than can be displayed. This output has been truncated to 31500 "
                                "characters."));
    }

    void sectionText()
    {
        QCOMPARE(PageComposer::sectionText(QStringLiteral("Love")), QStringLiteral("Love\r\n\r\n"));
        // A null body still gets its separator, so the section takes up 4 characters on the page.
        QCOMPARE(PageComposer::sectionText(QVariant()), QStringLiteral("\r\n\r\n"));
    }

    // Numerals in the text: each section after its numeral line, and the places of the page text among the
    // bodies alone (where the find looks) and back.
    void numeralsInTheText_data()
    {
        QTest::addColumn<bool>("numeralsShown");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("bodyOffsets");
        QTest::newRow("not shown: as always") << false << "Grace\r\n\r\nPeace\r\n\r\nLove\r\n\r\nJoy\r\n\r\n"
                                              << QList<int>{0, 9, 18, 26};
        // "Genesis 1:1" is trimmed, a Null numeral and one of blanks give no line.
        QTest::newRow("shown") << true
                               << "Genesis 1:1\r\nGrace\r\n\r\nPeace\r\n\r\n1:3\r\nLove\r\n\r\nJoy\r\n\r\n"
                               << QList<int>{13, 22, 36, 44};
    }
    void numeralsInTheText()
    {
        QFETCH(bool, numeralsShown);
        QFETCH(QString, text);
        QFETCH(QList<int>, bodyOffsets);
        // Five rows against a count of 4: the last one must appear neither in the text nor among
        // the sections.
        const std::vector<BookSection> rows{{1, QStringLiteral(" Genesis 1:1 "), 1, QStringLiteral("Grace")},
                                            {2, QVariant(), 1, QStringLiteral("Peace")},
                                            {3, QStringLiteral("1:3"), 2, QStringLiteral("Love")},
                                            {4, QStringLiteral("  "), 2, QStringLiteral("Joy")},
                                            {5, QStringLiteral("1:5"), 3, QStringLiteral("not shown")}};
        const Page page = PageComposer::compose(rows, 4, false, QStringLiteral("Lumivane"), numeralsShown);
        QCOMPARE(page.text, text);
        const std::vector<PageSection> sections = PageSections::of(rows, 4, numeralsShown);
        QCOMPARE(sections.size(), std::size_t(4));
        const QStringList bodies{"Grace", "Peace", "Love", "Joy"};
        int plain = 0; // where each body begins among the bodies alone
        for (std::size_t i = 0; i < sections.size(); ++i) {
            QCOMPARE(sections[i].bodyOffset(), bodyOffsets[qsizetype(i)]);
            QCOMPARE(page.text.mid(sections[i].bodyOffset(), bodies[qsizetype(i)].size()), bodies[qsizetype(i)]);
            // One character into the body, so the place is clear of the numeral line and its
            // special cases. For "Love" with numerals, 37 in the page text and 19 among the bodies
            // must convert into each other.
            QCOMPARE(PageSections::toBodies(sections, sections[i].bodyOffset() + 1), plain + 1);
            QCOMPARE(PageSections::fromBodies(sections, plain + 1), sections[i].bodyOffset() + 1);
            // A section's first character as a run's start is its body's, as a run's end before its numeral.
            QCOMPARE(PageSections::fromBodies(sections, plain), sections[i].bodyOffset());
            // For "Love" with numerals, 18 among the bodies is 36 as a start but 31 as an end. A
            // run that ends there thus stops before the numeral line instead of taking it in.
            QCOMPARE(PageSections::fromBodies(sections, plain, true), sections[i].offset);
            // Anywhere in the numeral line stands at the body.
            for (int at = sections[i].offset; at <= sections[i].bodyOffset(); ++at)
                QCOMPARE(PageSections::toBodies(sections, at), plain);
            // The 4 is the separator, which counts among the bodies as well; numeral lines do not.
            // The starts are therefore 0, 9, 18 and 26 in both data rows.
            plain += int(bodies[qsizetype(i)].size()) + 4;
        }
        // The end of the page text, 51 with numerals and 33 without, must give 33, the length of
        // the four bodies with their separators.
        QCOMPARE(PageSections::toBodies(sections, int(text.size())), plain);
    }
};

QTEST_GUILESS_MAIN(TestPageComposer)
#include "test_pagecomposer.moc"
