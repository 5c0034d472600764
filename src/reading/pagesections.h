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
    int offset = 0;
    friend bool operator==(const PageSection &, const PageSection &) = default;
};

namespace PageSections {

// The first `perPage` rows as the page composer lays them end to end in the page text.
std::vector<PageSection> of(const std::vector<BookSection> &rows, int perPage);

// The section whose text holds the character at `offset` (the last one for an offset past the end);
// nullptr for a page with no sections.
const PageSection *holding(const std::vector<PageSection> &sections, int offset);

} // namespace PageSections
