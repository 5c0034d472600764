#pragma once

#include "base/colouredrun.h"
#include "reading/page.h"
#include "reading/pagesections.h"
#include "settings/highlightcolournames.h"
#include "store/bookhighlights.h"

#include <QString>
#include <vector>

// The reader's highlights on a composed page, and a selection on the page as the spans it marks.
namespace HighlightMarks {

// The eight colours a highlight may have, by number, with the names they have until the reader renames them.
struct Colour
{
    const char *name;
    quint32 rgb; // 0xRRGGBB
};
static_assert(HighlightColourNames::count == BookHighlights::colourCount);
inline constexpr Colour defaultColours[BookHighlights::colourCount] = {
    {HighlightColourNames::defaults[0], 0xFFE14D}, {HighlightColourNames::defaults[1], 0x7FD65A},
    {HighlightColourNames::defaults[2], 0x6CB4FF}, {HighlightColourNames::defaults[3], 0xFF8CC6},
    {HighlightColourNames::defaults[4], 0xFFA64D}, {HighlightColourNames::defaults[5], 0xB48CFF},
    {HighlightColourNames::defaults[6], 0xB4B4B4}, {HighlightColourNames::defaults[7], 0xFF6666},
};

// Adds a Reader run for every piece of `records` in a section on the page, at its place in the page text
// (cut where the page text ends), in the colour of its number. A piece whose quote was not found is not
// marked: where it was is no longer the passage.
void addTo(Page &page, const std::vector<PageSection> &sections, const std::vector<HighlightRecord> &records);

// The spans in each section's body that the page text from `start` to `end` covers, in book order; the
// blank lines between sections and the numeral lines belong to none. Empty for an empty selection or one
// of blank lines or numerals only.
// `textLength` is the whole page text's, as the sections lay it end to end.
std::vector<HighlightSpan> spansOf(const std::vector<PageSection> &sections, int textLength, int start, int end);

// The colour a highlight is painted in on `back` under text of colour `text` (all 0xRRGGBB): the
// highlight blended into the back colour, as strongly as the text keeps the contrast it had with the back
// colour (at least 4.5 to 1, or all it had when it had less).
quint32 blended(quint32 colour, quint32 back, quint32 text);

// The page's reader highlights as painted on `back` under text of colour `text`, in painting order.
std::vector<ColouredRun> painted(const Page &page, quint32 back, quint32 text);

// The contrast of two colours, from 1 (the same) to 21 (black and white).
double contrast(quint32 first, quint32 second);

// The highlight whose run on `page` holds the page text offset `offset`, among `records` (the page's);
// the one painted on top where runs overlap, nullptr outside every highlight.
const HighlightRecord *at(const Page &page, const std::vector<HighlightRecord> &records, int offset);

} // namespace HighlightMarks
