/*
 * Keeps the places the reader can go back and forward to, in two lists with the newest place last.
 * record() notes the page left by a jump; back() and forward() take a place from one list and put
 * the current one on the other. Each of these two first saves both lists, so that undo() can
 * reverse that one move.
 */
#include "reading/readinghistory.h"

#include <algorithm>

namespace {

bool samePage(const ReadingPlace &a, const ReadingPlace &b)
{
    // The section alone decides; places that differ in anything else count as one page.
    return a.sectionId == b.sectionId;
}

} // namespace

void ReadingHistory::record(const ReadingPlace &from)
{
    // After a new jump the saved lists are out of date, and undo() must not bring them back.
    m_beforeLastMove.reset();
    m_forward.clear();
    // Two jumps from the same page leave one place to come back to.
    if (m_back.empty() || !samePage(m_back.back(), from))
        m_back.push_back(from);
    keepWithinCapacity(m_back);
}

std::optional<ReadingPlace> ReadingHistory::back(const ReadingPlace &current)
{
    // Saved before take(), which may drop places even when it finds none to go to.
    m_beforeLastMove = Lists{m_back, m_forward};
    return take(m_back, m_forward, current);
}

std::optional<ReadingPlace> ReadingHistory::forward(const ReadingPlace &current)
{
    m_beforeLastMove = Lists{m_back, m_forward};
    return take(m_forward, m_back, current);
}

void ReadingHistory::undo()
{
    if (!m_beforeLastMove)
        return;
    m_back = std::move(m_beforeLastMove->back);
    m_forward = std::move(m_beforeLastMove->forward);
    m_beforeLastMove.reset();
}

std::optional<ReadingPlace> ReadingHistory::take(std::deque<ReadingPlace> &from, std::deque<ReadingPlace> &to,
                                                 const ReadingPlace &current)
{
    // The reader may have stepped back onto a page the list holds; going "back" to it would not move.
    while (!from.empty() && samePage(from.back(), current))
        from.pop_back();
    if (from.empty())
        return std::nullopt;
    const ReadingPlace place = from.back();
    from.pop_back();
    // The current page becomes the way back: with A, B behind and C on screen, going back gives B,
    // leaves A behind and puts C ahead.
    if (to.empty() || !samePage(to.back(), current))
        to.push_back(current);
    keepWithinCapacity(to);
    return place;
}

bool ReadingHistory::canGoBack(const ReadingPlace &current) const
{
    return holdsOtherThan(m_back, current);
}

bool ReadingHistory::canGoForward(const ReadingPlace &current) const
{
    return holdsOtherThan(m_forward, current);
}

bool ReadingHistory::holdsOtherThan(const std::deque<ReadingPlace> &places, const ReadingPlace &current)
{
    // Agrees with take(), which skips places on the current page: it finds a place exactly when
    // this is true.
    return std::any_of(places.begin(), places.end(), [&](const ReadingPlace &p) { return !samePage(p, current); });
}

void ReadingHistory::keepWithinCapacity(std::deque<ReadingPlace> &places)
{
    // The oldest places stand at the front and go first.
    while (places.size() > capacity)
        places.pop_front();
}

void ReadingHistory::clear()
{
    m_back.clear();
    m_forward.clear();
    m_beforeLastMove.reset();
}
