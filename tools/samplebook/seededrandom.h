#pragma once

#include <QtGlobal>
#include <span>

// splitmix64: tiny, and the same numbers on every platform and compiler, which the
// standard distributions do not promise.
class SeededRandom
{
public:
    explicit SeededRandom(quint64 seed) : m_state(seed) {}

    quint64 next()
    {
        quint64 z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // A whole number in 0 .. bound - 1.
    int below(int bound) { return int(next() % quint64(bound)); }

    // A whole number in low .. high, both included.
    int between(int low, int high) { return low + below(high - low + 1); }

    bool chance(int percent) { return below(100) < percent; }

    template<typename T>
    const T &pick(std::span<const T> table)
    {
        return table[std::size_t(below(int(table.size())))];
    }

private:
    quint64 m_state;
};
