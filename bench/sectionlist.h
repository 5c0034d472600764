#pragma once

#include <QString>
#include <vector>

// One figure of the section list's, for the benchmark's table.
struct SectionListFigure
{
    QString figure;
    QString book;
    double value = 0; // ms
    QString reference;
    double referenceValue = -1;
    QString goal;
    bool met = true;
};

// The section list of a book of 31,102 short sections (a book of verses, built once under `work`), through
// the main window: the outline read at open, the list filled from it, its first opening, and the 31,102
// addItem calls it once took; and the outline of the limit book at `limitBook`, whose sections are long.
std::vector<SectionListFigure> measureSectionList(const QString &work, int runs, const QString &limitBook);
