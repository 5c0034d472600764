/*
 * Carries the reader's highlights between the spans stored for sections and the runs on a composed
 * page, and works out the colours they are painted in. addTo() turns records into page runs and
 * spansOf() turns a selection back into section spans, both measuring from where a section's body
 * begins. painted() and at() read the runs from the page, so addTo() has to come before them.
 */
#include "reading/highlightmarks.h"

#include "reading/pagecomposer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace HighlightMarks {

namespace {

// Relative luminance, 0 for black to 1 for white: the sRGB curve is undone for each channel before
// the weighted sum, in which green counts most.
double luminance(quint32 rgb)
{
    const auto channel = [](quint32 value) {
        const double c = double(value & 0xFF) / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(rgb >> 16) + 0.7152 * channel(rgb >> 8) + 0.0722 * channel(rgb);
}

// Blends channel by channel: 0xFF over 0x00 with a share of 0.6 gives 153, or 0x99. The share has
// to lie between 0 and 1, or a channel could spill into its neighbour.
quint32 mix(quint32 over, quint32 under, double share)
{
    quint32 result = 0;
    for (int shift : {16, 8, 0}) {
        const double a = double((over >> shift) & 0xFF);
        const double b = double((under >> shift) & 0xFF);
        result |= quint32(std::lround(a * share + b * (1.0 - share))) << shift;
    }
    return result;
}

} // namespace

void addTo(Page &page, const std::vector<PageSection> &sections, const std::vector<HighlightRecord> &records)
{
    const int textEnd = int(page.text.size());
    for (const HighlightRecord &record : records) {
        // A colour number out of range takes the nearest end of the table instead of reading
        // beyond it.
        const quint32 rgb = defaultColours[std::clamp(record.colour, 0, BookHighlights::colourCount - 1)].rgb;
        for (const HighlightPiece &piece : record.pieces) {
            if (!piece.found)
                continue;
            const auto section = std::find_if(sections.begin(), sections.end(),
                                              [&piece](const PageSection &s) { return s.id == piece.span.sectionId; });
            if (section == sections.end())
                continue;
            // Both ends are cut alike, so a piece wholly past the text's end shrinks to nothing
            // and is dropped below.
            const int start = std::min(section->bodyOffset() + piece.span.start, textEnd);
            const int end = std::min(section->bodyOffset() + piece.span.end, textEnd);
            if (end > start)
                page.addHighlight({PageHighlight::Kind::Reader, start, end - start, rgb, record.id});
        }
    }
}

std::vector<HighlightSpan> spansOf(const std::vector<PageSection> &sections, int textLength, int start, int end)
{
    std::vector<HighlightSpan> spans;
    // A selection dragged backwards covers the same text.
    if (end < start)
        std::swap(start, end);
    const int separator = int(std::strlen(PageComposer::sectionSeparator));
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const int next = i + 1 < sections.size() ? sections[i + 1].offset : textLength;
        const int body = sections[i].bodyOffset();
        // What lies between two section starts is numeral line, body and separator. With the body
        // at 5 and the next section at 29, the body is 29 - 5 - 4 = 20 long, and a selection from
        // 10 to 40 gives the span 5 to 20.
        const int bodyLength = std::max(next - body - separator, 0);
        const int from = std::max(start - body, 0);
        const int to = std::min(end - body, bodyLength);
        if (to > from)
            spans.push_back({sections[i].id, from, to});
    }
    return spans;
}

double contrast(quint32 first, quint32 second)
{
    const double a = luminance(first);
    const double b = luminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

quint32 blended(quint32 colour, quint32 back, quint32 text)
{
    // Text at 12 to 1 on the back colour may drop to 4.5, but text at 3 to 1 has to keep its 3.
    const double wanted = std::min(4.5, contrast(text, back));
    // From strong to faint: the first share that keeps the contrast (the back colour itself always does).
    for (int percent = 60; percent > 0; percent -= 5) {
        const quint32 candidate = mix(colour, back, percent / 100.0);
        if (contrast(text, candidate) >= wanted)
            return candidate;
    }
    return back;
}

const HighlightRecord *at(const Page &page, const std::vector<HighlightRecord> &records, int offset)
{
    // Later runs are painted over earlier ones: the last that holds the offset is the one seen there.
    for (auto run = page.highlights.rbegin(); run != page.highlights.rend(); ++run) {
        if (run->kind != PageHighlight::Kind::Reader || offset < run->start || offset >= run->end())
            continue;
        // A run whose id is not among the records is passed over, and the search goes on to the
        // run beneath it.
        for (const HighlightRecord &record : records) {
            if (record.id == run->id)
                return &record;
        }
    }
    return nullptr;
}

} // namespace HighlightMarks

std::vector<ColouredRun> HighlightMarks::painted(const Page &page, quint32 back, quint32 text)
{
    std::vector<ColouredRun> runs;
    // Walked front to back, so overlapping runs keep the painting order that at() relies on.
    for (const PageHighlight &highlight : page.highlights) {
        if (highlight.kind == PageHighlight::Kind::Reader)
            runs.push_back({highlight.start, highlight.length, blended(highlight.colour, back, text)});
    }
    return runs;
}
