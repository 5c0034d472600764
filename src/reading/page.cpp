/*
 * Keeps a page's highlight runs sorted by kind, with one find hit at most, as they are added and
 * removed.
 */
#include "reading/page.h"

#include <algorithm>

void Page::addHighlight(const PageHighlight &highlight)
{
    if (highlight.kind == PageHighlight::Kind::FindHit)
        removeHighlights(PageHighlight::Kind::FindHit);
    // Lands behind runs of the same kind, so later ones paint over earlier; the list must already
    // be sorted.
    const auto after = std::upper_bound(highlights.begin(), highlights.end(), highlight,
                                        [](const PageHighlight &a, const PageHighlight &b) { return a.kind < b.kind; });
    highlights.insert(after, highlight);
}

void Page::removeHighlights(PageHighlight::Kind kind)
{
    std::erase_if(highlights, [kind](const PageHighlight &highlight) { return highlight.kind == kind; });
}
