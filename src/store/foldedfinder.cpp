/*
 * Finds a folded run in unfolded text by testing two of its positions before comparing it whole.
 * The constructor ranks the run's characters by commonness and turns the two lowest into
 * mask-and-key probes, built from a table of each unit's case variants. find() slides both probes
 * along the text and calls matchesAt() where both agree, since a probe can also admit unrelated
 * units.
 */
#include "foldedfinder.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <utility>
#include <vector>

namespace {

// Every unit that folds to a given folded unit (for 'k': k, K and the Kelvin sign), so that a
// probe knows every bit in which the cases of a letter differ.
class FoldVariants
{
public:
    static const FoldVariants &instance()
    {
        static const FoldVariants table;
        return table;
    }

    std::vector<char16_t> of(char16_t folded) const
    {
        std::vector<char16_t> variants{folded};
        const auto range = std::equal_range(m_pairs.begin(), m_pairs.end(),
                                            std::pair<char16_t, char16_t>(folded, 0), byFolded);
        for (auto it = range.first; it != range.second; ++it)
            variants.push_back(it->second);
        return variants;
    }

private:
    FoldVariants()
    {
        // The counter is wider than char16_t so that it can pass 0xFFFF and end the loop.
        for (char32_t unit = 0; unit <= 0xFFFF; ++unit) {
            const char16_t folded = foldUnit(char16_t(unit));
            if (folded != unit)
                m_pairs.emplace_back(folded, char16_t(unit));
        }
        // equal_range in of() needs the pairs ordered by folded unit.
        std::sort(m_pairs.begin(), m_pairs.end());
    }

    static bool byFolded(const std::pair<char16_t, char16_t> &a, const std::pair<char16_t, char16_t> &b)
    {
        return a.first < b.first;
    }

    std::vector<std::pair<char16_t, char16_t>> m_pairs; // (folded, raw unit that folds to it)
};

} // namespace

int letterCommonness(char16_t folded)
{
    static constexpr char byFrequency[] = "zqjxkvbpgwyfmculdhrsnioate";
    if (folded == u' ')
        return 100;
    if (folded >= u'a' && folded <= u'z') {
        for (int i = 0; byFrequency[i]; ++i) {
            if (byFrequency[i] == folded)
                return 10 + i;
        }
    }
    // Digits and punctuation score 0, below 'z' at 10 and 'e' at 35, so they are probed first.
    return 0;
}


FoldedFinder::FoldedFinder(std::u16string folded) : m_needle(std::move(folded))
{
    if (m_needle.empty())
        return;
    std::vector<std::size_t> order(m_needle.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) {
        return letterCommonness(m_needle[a]) < letterCommonness(m_needle[b]);
    });
    m_first = probeAt(m_needle, order.front());
    m_second = probeAt(m_needle, order.size() > 1 ? order[1] : order.front());
}

FoldedFinder::Probe FoldedFinder::probeAt(const std::u16string &needle, std::size_t offset)
{
    const char16_t folded = needle[offset];
    char16_t mask = 0;
    // For 'k' (0x6B), K differs by 0x20 and the Kelvin sign (0x212A) by 0x2141, so the mask is
    // 0x2161 and the key 0x216B, which all three give once OR-ed with the mask.
    for (char16_t variant : FoldVariants::instance().of(folded))
        mask |= char16_t(variant ^ folded);
    return {qsizetype(offset), mask, char16_t(folded | mask)};
}

qsizetype FoldedFinder::find(QStringView text, qsizetype from, qsizetype to) const
{
    const qsizetype lastStart = to - size();
    if (lastStart < from)
        return -1;
    if (m_needle.empty())
        return from;
    const char16_t *units = text.utf16();
    qsizetype start = from;
#ifdef __SSE2__
    const __m128i mask1 = _mm_set1_epi16(short(m_first.mask));
    const __m128i key1 = _mm_set1_epi16(short(m_first.key));
    const __m128i mask2 = _mm_set1_epi16(short(m_second.mask));
    const __m128i key2 = _mm_set1_epi16(short(m_second.key));
    // All eight starts must be at or before lastStart, which also keeps both loads below `to`; the
    // caller must keep `to` within the text.
    for (; start + 7 <= lastStart; start += 8) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(units + start + m_first.offset));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(units + start + m_second.offset));
        const __m128i hits = _mm_and_si128(_mm_cmpeq_epi16(_mm_or_si128(a, mask1), key1),
                                           _mm_cmpeq_epi16(_mm_or_si128(b, mask2), key2));
        // Two mask bits per place: the lower one names it, and both are cleared before the next.
        for (unsigned bits = unsigned(_mm_movemask_epi8(hits)); bits; bits &= bits - 1) {
            // A hit in lane 3 sets bits 6 and 7, so countr_zero gives 6 and the place is start +
            // 3. Taking the lowest bit first keeps the answer leftmost.
            const qsizetype place = start + std::countr_zero(bits) / 2;
            bits &= bits - 1;
            if (matchesAt(text, place))
                return place;
        }
    }
#endif
    // Takes the seven or fewer starts left by the vector loop, or every start without SSE2.
    for (; start <= lastStart; ++start) {
        if (m_first.admits(units + start) && m_second.admits(units + start) && matchesAt(text, start))
            return start;
    }
    return -1;
}
