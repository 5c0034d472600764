#pragma once

#include <QString>
#include <utility>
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
    QString unit = QStringLiteral("ms");
};

// The section list of a book of 31,102 short sections (a book of verses, built once under `work`), through
// the main window: the outline read at open, the list filled from it, its opening (the first of a known
// book's, which reads every numeral), and the 31,102 addItem calls it once took; and the outline of each
// of `books` (label, path): its time and heap at open, known here and with every numeral read.
std::vector<SectionListFigure> measureSectionList(const QString &work, int runs,
                                                  const std::vector<std::pair<QString, QString>> &books);
