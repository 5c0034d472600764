/*
 * Checks how stored highlights become marks on a composed page, and how a selection on that page
 * turns back into spans. The page and its section list come from the same rows and must be built
 * with the same row count and numeral setting, or the offsets of one would not fit the other.
 * Spans count characters inside one section's body, while page highlights count them in the whole
 * page text. The last test measures the contrast of text on the blended colours.
 */
#include "reading/highlightmarks.h"
#include "reading/pagecomposer.h"

#include <QTest>

namespace {

// Two sections end to end: "Grace be unto you" then the separator, then "and peace".
std::vector<BookSection> rows()
{
    // The tests pass a count of 2, so the third row is in the list but off the page, and a
    // highlight on it must leave no mark.
    return {{1, QStringLiteral("I"), 1, QStringLiteral("Grace be unto you"), QVariant()},
            {2, QStringLiteral("II"), 1, QStringLiteral("and peace"), QVariant()},
            {3, QStringLiteral("III"), 2, QStringLiteral("not on the page"), QVariant()}};
}

// Each piece holds a span (section id, start, end not included), the highlighted text and whether
// that text was found.
HighlightRecord record(qint64 id, int colour, std::vector<HighlightPiece> pieces)
{
    HighlightRecord made;
    made.id = id;
    made.colour = colour;
    made.pieces = std::move(pieces);
    return made;
}

// 17 characters of body plus 4 for the two line breaks after it. This holds for bodies alone; with
// numerals the second body begins at 28.
const int second = 17 + 4; // where section 2 begins in the page text

} // namespace

class TestHighlightMarks : public QObject
{
    Q_OBJECT

private slots:
    void marksThePiecesOnThePageUnderTheFindHit()
    {
        Page page = PageComposer::compose(rows(), 2, false);
        const std::vector<PageSection> sections = PageSections::of(rows(), 2);
        QCOMPARE(sections[1].offset, second);
        // Added before the reader's highlights yet expected after them below, so addTo has to put
        // its marks in front of a find hit that is already there.
        page.addHighlight({PageHighlight::Kind::FindHit, 0, 5, 0, -1});
        HighlightMarks::addTo(page, sections,
                              {record(7, 1, {{{1, 9, 17}, QStringLiteral("unto you"), true},
                                             {{2, 0, 3}, QStringLiteral("and"), true}}),
                               record(8, 0, {{{1, 0, 5}, QStringLiteral("Grace"), false}}), // not found: not marked
                               record(9, 2, {{{3, 0, 3}, QStringLiteral("not"), true}})});   // not on this page
        const quint32 green = HighlightMarks::defaultColours[1].rgb;
        // A span's end becomes a length: 9 to 17 in section 1 gives start 9, length 8, and 0 to 3
        // in section 2 gives start 21, length 3. Both pieces of record 7 carry its id and the rgb
        // of colour index 1.
        const std::vector<PageHighlight> expected{{PageHighlight::Kind::Reader, 9, 8, green, 7},
                                                  {PageHighlight::Kind::Reader, second, 3, green, 7},
                                                  {PageHighlight::Kind::FindHit, 0, 5, 0, -1}};
        QCOMPARE(page.highlights, expected);
    }

    // With numerals in the text a piece lies on its body's own characters, behind the numeral line.
    void marksThePiecesBehindTheNumerals()
    {
        Page page = PageComposer::compose(rows(), 2, false, QStringLiteral("Lumivane"), true);
        HighlightMarks::addTo(page, PageSections::of(rows(), 2, true),
                              {record(7, 1, {{{1, 9, 17}, QStringLiteral("unto you"), true},
                                             {{2, 0, 3}, QStringLiteral("and"), true}})});
        // Checked first because a failed QCOMPARE leaves the function, so the indexes below are
        // not read from a shorter list.
        QCOMPARE(page.highlights.size(), std::size_t(2));
        QCOMPARE(page.text.mid(page.highlights[0].start, page.highlights[0].length), QStringLiteral("unto you"));
        QCOMPARE(page.text.mid(page.highlights[1].start, page.highlights[1].length), QStringLiteral("and"));
    }

    void aSelectionIsTheSpansItCovers_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<std::vector<HighlightSpan>>("spans");
        QTest::addColumn<bool>("numeralsShown");
        QTest::newRow("a word") << 9 << 13 << std::vector<HighlightSpan>{{1, 9, 13}} << false;
        QTest::newRow("over the section end") << 9 << second + 3
                                              << std::vector<HighlightSpan>{{1, 9, 17}, {2, 0, 3}} << false;
        QTest::newRow("backwards") << second + 3 << 9 << std::vector<HighlightSpan>{{1, 9, 17}, {2, 0, 3}} << false;
        // 18 lies in the separator (17 to 21), so section 1 must add no empty span.
        QTest::newRow("from the blank lines") << 18 << second + 3 << std::vector<HighlightSpan>{{2, 0, 3}} << false;
        QTest::newRow("blank lines only") << 17 << second << std::vector<HighlightSpan>{} << false;
        QTest::newRow("nothing") << 4 << 4 << std::vector<HighlightSpan>{} << false;
        QTest::newRow("past the end") << second + 4 << 999 << std::vector<HighlightSpan>{{2, 4, 9}} << false;
        // "I\r\nGrace be unto you\r\n\r\nII\r\nand peace\r\n\r\n": the bodies begin at 3 and 28.
        QTest::newRow("numerals: a word") << 3 + 9 << 3 + 13 << std::vector<HighlightSpan>{{1, 9, 13}} << true;
        QTest::newRow("numerals: from a numeral line") << 1 << 3 + 5 << std::vector<HighlightSpan>{{1, 0, 5}} << true;
        QTest::newRow("numerals: over the next numeral")
            << 3 + 9 << 28 + 3 << std::vector<HighlightSpan>{{1, 9, 17}, {2, 0, 3}} << true;
        // The blank lines take 20 to 24 and "II" with its line break 24 to 28, so no body
        // character is covered.
        QTest::newRow("numerals: a numeral line and the blank lines only")
            << 3 + 17 << 28 << std::vector<HighlightSpan>{} << true;
        QTest::newRow("numerals: past the end") << 28 + 4 << 999 << std::vector<HighlightSpan>{{2, 4, 9}} << true;
    }
    void aSelectionIsTheSpansItCovers()
    {
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(std::vector<HighlightSpan>, spans);
        QFETCH(bool, numeralsShown);
        // Start of the second body, its 9 characters and the closing separator: 41 with numerals,
        // 34 without. The rows ending at 999 reach beyond this and must stop at the body's end.
        const int textLength = numeralsShown ? 28 + 9 + 4 : second + 9 + 4;
        QCOMPARE(HighlightMarks::spansOf(PageSections::of(rows(), 2, numeralsShown), textLength, start, end), spans);
    }

    void blendingKeepsTheTextReadable_data()
    {
        QTest::addColumn<quint32>("back");
        QTest::addColumn<quint32>("text");
        QTest::newRow("black on white") << 0xFFFFFFu << 0x000000u;
        QTest::newRow("white on black") << 0x000000u << 0xFFFFFFu;
        QTest::newRow("sepia") << 0xF4ECD8u << 0x5B4636u;
        QTest::newRow("grey on dark blue") << 0x1E2A44u << 0xC0C0C0u;
        QTest::newRow("little contrast to keep") << 0x808080u << 0x707070u;
    }
    void blendingKeepsTheTextReadable()
    {
        QFETCH(quint32, back);
        QFETCH(quint32, text);
        // A pair that starts below 4.5 has to keep just the contrast it has; a fixed 4.5 would ask
        // more of it than the plain page gives.
        const double wanted = std::min(4.5, HighlightMarks::contrast(text, back));
        int shown = 0;
        for (const HighlightMarks::Colour &colour : HighlightMarks::defaultColours) {
            const quint32 painted = HighlightMarks::blended(colour.rgb, back, text);
            QVERIFY2(HighlightMarks::contrast(text, painted) >= wanted, colour.name);
            // Handing back the plain background would pass the contrast check but show no
            // highlight, so the colours that differ from it are counted too.
            shown += painted != back;
        }
        // Black on white keeps every colour to be seen.
        if (back == 0xFFFFFFu)
            QCOMPARE(shown, BookHighlights::colourCount);
        QVERIFY(shown > 0);
    }
};

QTEST_GUILESS_MAIN(TestHighlightMarks)
#include "test_highlightmarks.moc"
