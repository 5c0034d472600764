#pragma once

#include "store/booksection.h"

#include <QVariant>
#include <vector>

// One section on a screen page, and where its text begins in the page text.
struct PageSection
{
    qint64 id = -1;
    QVariant roman; // Null stays invalid
    qint64 page = 0;
    int offset = 0;        // where its text begins, its numeral line first when numerals are shown
    int numeralLength = 0; // the numeral line's length; 0 when none is shown
    int bodyOffset() const { return offset + numeralLength; }
    friend bool operator==(const PageSection &, const PageSection &) = default;
};

namespace PageSections {

// The first `perPage` rows as the page composer lays them end to end in the page text, each after its
// numeral line when `numeralsShown`.
std::vector<PageSection> of(const std::vector<BookSection> &rows, int perPage, bool numeralsShown = false);

// The section whose text holds the character at `offset` (the last one for an offset past the end);
// nullptr for a page with no sections.
const PageSection *holding(const std::vector<PageSection> &sections, int offset);

// The page text without its numeral lines is the sections' bodies end to end, as the book holds them and
// the find through the book searches them. A place in the page text there, a place inside a numeral line
// standing at its section's body.
int toBodies(const std::vector<PageSection> &sections, int offset);
// And back. The end of a run (`asEnd`) that reaches a section's first character stays before its numeral line.
int fromBodies(const std::vector<PageSection> &sections, int offset, bool asEnd = false);

} // namespace PageSections
