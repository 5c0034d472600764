/*
 * Finds a lower-case ASCII run in raw UTF-8 bytes. The constructor picks two offsets in the run
 * once; find() tests just those two bytes at a start and calls matchesAt() where both agree, first
 * in SSE2 blocks, then singly for the starts left over. The two static functions cover what find()
 * cannot see: foldsIntoAscii() lists the characters that fold into ASCII, and holds() looks for
 * the bytes of one of them.
 */
#include "bytefinder.h"

#include "foldedfinder.h"
#include "textfold.h"

#include <QString>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

namespace {

bool isLetter(unsigned char c)
{
    return c >= 'a' && c <= 'z';
}

unsigned char lowered(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? (c | 0x20) : c;
}

} // namespace

ByteFinder::ByteFinder(std::string folded) : m_needle(std::move(folded))
{
    if (m_needle.empty())
        return;
    std::vector<std::size_t> order(m_needle.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // A stable sort keeps equally common characters in run order, so the choice of probes depends
    // on the run alone.
    std::stable_sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) {
        return letterCommonness(char16_t(static_cast<unsigned char>(m_needle[a])))
               < letterCommonness(char16_t(static_cast<unsigned char>(m_needle[b])));
    });
    const auto probeAt = [this](std::size_t offset) {
        const auto c = static_cast<unsigned char>(m_needle[offset]);
        // With the bit set, 'K' (0x4B) and 'k' (0x6B) both give 0x6B. Other characters need mask
        // 0: with 0x20, byte 0x11 would pass for '1' (0x31).
        const unsigned char mask = isLetter(c) ? 0x20 : 0;
        return Probe{qsizetype(offset), mask, static_cast<unsigned char>(c | mask)};
    };
    m_first = probeAt(order.front());
    m_second = probeAt(order.size() > 1 ? order[1] : order.front());
}

// Lowers the text side only, so the run must already be folded; size() bytes must be readable at
// `at`.
bool ByteFinder::matchesAt(const unsigned char *at) const
{
    for (std::size_t i = 0; i < m_needle.size(); ++i) {
        if (lowered(at[i]) != static_cast<unsigned char>(m_needle[i]))
            return false;
    }
    return true;
}

qsizetype ByteFinder::find(QByteArrayView text, qsizetype from) const
{
    // Negative when the text is shorter than the run, which the next test turns into -1 for any
    // `from` of 0 or more.
    const qsizetype lastStart = text.size() - size();
    if (lastStart < from)
        return -1;
    if (m_needle.empty())
        return from;
    const auto *bytes = reinterpret_cast<const unsigned char *>(text.data());
    qsizetype start = from;
#ifdef __SSE2__
    const __m128i mask1 = _mm_set1_epi8(char(m_first.mask));
    const __m128i key1 = _mm_set1_epi8(char(m_first.key));
    const __m128i mask2 = _mm_set1_epi8(char(m_second.mask));
    const __m128i key2 = _mm_set1_epi8(char(m_second.key));
    // A block covers starts up to start + 15, so its loads stay inside the text. With 40 bytes and
    // a run of 5, lastStart is 35: blocks begin at 0 and 16, and the loop below takes 32 to 35.
    for (; start + 15 <= lastStart; start += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes + start + m_first.offset));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes + start + m_second.offset));
        const __m128i hits = _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(a, mask1), key1),
                                           _mm_cmpeq_epi8(_mm_or_si128(b, mask2), key2));
        // Lowest bit first gives the leftmost place: bits 10100 try start + 2, then start + 4.
        for (unsigned bits = unsigned(_mm_movemask_epi8(hits)); bits; bits &= bits - 1) {
            const qsizetype place = start + std::countr_zero(bits);
            if (matchesAt(bytes + place))
                return place;
        }
    }
#endif
    for (; start <= lastStart; ++start) {
        if ((bytes[start + m_first.offset] | m_first.mask) == m_first.key
            && (bytes[start + m_second.offset] | m_second.mask) == m_second.key && matchesAt(bytes + start))
            return start;
    }
    return -1;
}

const std::vector<std::pair<char16_t, std::string>> &ByteFinder::foldsIntoAscii()
{
    static const std::vector<std::pair<char16_t, std::string>> table = [] {
        std::vector<std::pair<char16_t, std::string>> found;
        // The counter is wider than 16 bits because a char16_t would wrap at 0xFFFF and never end
        // the loop.
        for (char32_t unit = 0x80; unit <= 0xFFFF; ++unit) {
            const char16_t folded = foldUnit(char16_t(unit));
            if (folded < 0x80)
                found.emplace_back(folded, QString(QChar(char16_t(unit))).toStdString());
        }
        return found;
    }();
    return table;
}

// memchr on the first byte runs many bytes a cycle; the rest is compared where it stops.
bool ByteFinder::holds(QByteArrayView text, const std::string &form)
{
    const char *at = text.data();
    const char *end = text.data() + text.size();
    const qsizetype rest = qsizetype(form.size()) - 1;
    while (end - at > rest) {
        // Leaving out the last `rest` bytes keeps memcmp inside the text: for 10 bytes and a form
        // of 3, only the first 8 can start a match.
        const auto *lead = static_cast<const char *>(std::memchr(at, form[0], std::size_t(end - at - rest)));
        if (!lead)
            return false;
        if (std::memcmp(lead + 1, form.data() + 1, std::size_t(rest)) == 0)
            return true;
        at = lead + 1;
    }
    return false;
}
