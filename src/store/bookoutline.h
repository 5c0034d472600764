#pragma once

#include "base/storeresult.h"

#include <QString>
#include <optional>
#include <vector>

struct sqlite3;

// A book from end to end, read once when it opens, for the controls that move through the whole of it:
// the first and last page its sections begin on, and every section's ID and numeral in book order.
struct BookOutline
{
    struct Section
    {
        qint64 id = 0;
        QString numeral; // trimmed; empty for a Null numeral or one of blanks only
        friend bool operator==(const Section &, const Section &) = default;
    };

    std::optional<qint64> firstPage; // none for a book without sections
    std::optional<qint64> lastPage;
    std::vector<Section> sections;

    // Two lookups in the page index and one walk in ID order that reads no section's text. On a failure
    // the outline is left empty and the result says why.
    static StoreResult read(sqlite3 *db, BookOutline &outline);

    // True when every numeral is written in Roman capitals alone, or is missing, as the sample book's are.
    bool allRoman() const;
    // The numeral of most characters, the first of them; what a column of numerals is made wide for.
    QString longestNumeral() const;
};
