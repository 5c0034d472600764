#pragma once

#include "findall/findallmatch.h"

#include <QList>
#include <QMetaType>
#include <QString>

// One section that holds the find text, as its line in the Find All list shows it.
struct FindAllHit
{
    qint64 id = -1;
    QString numeral;         // as stored, blank for a section without one
    qint64 page = 0;
    FindAllMatch::Span match; // in the section's body, which begins its own page
    FindAllMatch::Context context;
};

// Lines handed from the search to the list in the runs they were found in (a slice of the book, say):
// thousands of lines go from thread to thread and into the list without a copy of each.
using FindAllRuns = QList<QList<FindAllHit>>;

Q_DECLARE_METATYPE(FindAllHit)
Q_DECLARE_METATYPE(FindAllRuns)
