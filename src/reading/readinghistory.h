#pragma once

#include <QtGlobal>
#include <deque>
#include <optional>

// A page the reader was on: its first section and how many sections the page showed.
struct ReadingPlace
{
    qint64 sectionId = -1;
    int sectionsPerPage = 1;
    friend bool operator==(const ReadingPlace &, const ReadingPlace &) = default;
};

// Where the reader has been, as a browser keeps it: each jump leaves the page it came from on the back
// list, Back takes the latest of them and keeps the page it left for Forward, and a new jump after a
// Back forgets what lay forward. Places on the page being shown are passed over, so Back always moves.
class ReadingHistory
{
public:
    static constexpr std::size_t capacity = 50;

    // A jump away from `from`: the oldest place goes once there are more than the capacity.
    void record(const ReadingPlace &from);
    // The place to go back (or forward) to from `current`, which is kept for the way back again;
    // nothing when there is none.
    std::optional<ReadingPlace> back(const ReadingPlace &current);
    std::optional<ReadingPlace> forward(const ReadingPlace &current);
    // A Back or Forward whose move failed: the lists are as they were before it.
    void undo();

    bool canGoBack(const ReadingPlace &current) const;
    bool canGoForward(const ReadingPlace &current) const;
    std::size_t backCount() const { return m_back.size(); }
    std::size_t forwardCount() const { return m_forward.size(); }
    void clear();

private:
    struct Lists
    {
        std::deque<ReadingPlace> back;    // the latest last
        std::deque<ReadingPlace> forward; // the nearest last
    };

    static std::optional<ReadingPlace> take(std::deque<ReadingPlace> &from, std::deque<ReadingPlace> &to,
                                            const ReadingPlace &current);
    static bool holdsOtherThan(const std::deque<ReadingPlace> &places, const ReadingPlace &current);
    static void keepWithinCapacity(std::deque<ReadingPlace> &places);

    std::deque<ReadingPlace> m_back;
    std::deque<ReadingPlace> m_forward;
    std::optional<Lists> m_beforeLastMove;
};
