#pragma once

#include "textfold.h"

#include <QStringView>
#include <string>

// How often a folded character turns up in running text (the rarest first): the finders' probes sit on
// the two rarest characters of a run.
int letterCommonness(char16_t folded);

// Case-blind search for a literal run of a LIKE pattern, without folding a copy of the text: two
// cheap probes (on the run's two rarest characters) rule out almost every place, eight places at a
// time where the processor allows, and only the places they admit are compared in full.
class FoldedFinder
{
public:
    FoldedFinder() = default;
    explicit FoldedFinder(std::u16string folded);

    qsizetype size() const { return qsizetype(m_needle.size()); }

    bool matchesAt(QStringView text, qsizetype at) const
    {
        const char16_t *units = text.utf16() + at;
        for (std::size_t i = 0; i < m_needle.size(); ++i) {
            if (foldUnit(units[i]) != m_needle[i])
                return false;
        }
        return true;
    }

    // The leftmost start in [from, to - size()] where the run matches, or -1.
    qsizetype find(QStringView text, qsizetype from, qsizetype to) const;

private:
    // A unit can be the run's unit at `offset` only when (unit | mask) == key, the mask covering
    // every bit in which that letter's cases differ.
    struct Probe
    {
        qsizetype offset = 0;
        char16_t mask = 0;
        char16_t key = 0;

        bool admits(const char16_t *start) const { return char16_t(start[offset] | mask) == key; }
    };

    static Probe probeAt(const std::u16string &needle, std::size_t offset);

    std::u16string m_needle; // folded
    Probe m_first;
    Probe m_second;
};
