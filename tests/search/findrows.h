#pragma once

#include "support/readingfixture.h"

#include <vector>

// Two sections a page. Sections 1, 2 and 10 speak of light; "love" stands as a whole word only in 8:
// in 6 before a line end, in 7 before a comma, in 9 at the start and in 10 at the end.
inline std::vector<TestRow> findRows()
{
    return {row(1, 3, "Morning light on the hills. The light grows."),
            row(2, 3, "Mercy walks with light."),
            row(3, 4, "A quiet word at evening."),
            row(4, 5, "Bread is broken and shared."),
            row(5, 6, "The servant's lamp is lit."),
            row(6, 7, "They love\r\nwithout end."),
            row(7, 8, "Where love, there is peace."),
            row(8, 9, "Here love dwells in every heart."),
            row(9, 10, "love opens this one."),
            row(10, 11, "Light at the end: light and love")};
}
