#pragma once

#include "search/searchtools.h"
#include "support/readingfixture.h"

#include <QLineEdit>

// A reading session on a fixture book with the search room attached, as the program attaches it.
struct Searcher : Reading
{
    explicit Searcher(const std::vector<TestRow> &rows, int paragraphsPerPage = 3)
        : Reading(rows, paragraphsPerPage), tools(room())
    {
    }

    SearchTools tools;
};
