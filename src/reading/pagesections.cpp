/*
 * Lays out where sections stand in the page text and converts places between that text and the
 * bodies without numeral lines. of() makes the list in ascending offset order, and the other
 * functions depend on that order.
 */
#include "reading/pagesections.h"

#include "reading/pagecomposer.h"

#include <algorithm>

namespace PageSections {

std::vector<PageSection> of(const std::vector<BookSection> &rows, int perPage, bool numeralsShown)
{
    std::vector<PageSection> sections;
    const std::size_t shown = std::min(rows.size(), static_cast<std::size_t>(std::max(perPage, 1)));
    int offset = 0;
    for (std::size_t i = 0; i < shown; ++i) {
        const int numeral = int(PageComposer::numeralLine(rows[i].roman, numeralsShown).size());
        sections.push_back({rows[i].id, rows[i].roman, rows[i].page, offset, numeral});
        // Offsets count the text before any display cut, so late sections may begin beyond what is
        // shown.
        offset += numeral + static_cast<int>(PageComposer::sectionText(rows[i].body).size());
    }
    return sections;
}

const PageSection *holding(const std::vector<PageSection> &sections, int offset)
{
    if (sections.empty())
        return nullptr;
    // The last section that begins at or before the offset.
    const auto after = std::upper_bound(sections.begin(), sections.end(), offset,
                                        [](int at, const PageSection &section) { return at < section.offset; });
    // An offset before the first section is given to the first.
    return after == sections.begin() ? &sections.front() : &*(after - 1);
}

int toBodies(const std::vector<PageSection> &sections, int offset)
{
    int numerals = 0; // the numeral lines before `offset`
    for (const PageSection &section : sections) {
        if (offset < section.offset)
            break;
        // Take numeral lines of 5 and a second section at 25. Place 27 is inside its numeral line
        // and gives 25 - 5 = 20; place 32 is in its body and gives 32 - 10 = 22.
        if (offset < section.bodyOffset())
            return section.offset - numerals;
        numerals += section.numeralLength;
    }
    return offset - numerals;
}

int fromBodies(const std::vector<PageSection> &sections, int offset, bool asEnd)
{
    int numerals = 0;
    for (const PageSection &section : sections) {
        const int bodyAt = section.offset - numerals; // where the section begins among the bodies alone
        // With the same layout, 20 as a start passes both numeral lines and gives 30; as an end it
        // stops before the second and gives 25.
        if (offset < bodyAt || (asEnd && offset == bodyAt))
            break;
        numerals += section.numeralLength;
    }
    return offset + numerals;
}

} // namespace PageSections
