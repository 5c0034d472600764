#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>

// One screen page as the reading session composed it: what the page pane, the caption and the note pane
// show, and where the find text is to be selected. A value: a view keeps it or draws it and lets it go.
struct Page
{
    qint64 sectionId = -1; // the first section on screen; -1 for a book with no sections
    QVariant roman;        // its numeral as stored (Null stays invalid)
    QVariant firstPage;    // the book page it begins on
    QString endPage;       // the page the next screen page begins on, or the last section's page at the end
    QString text;          // the page text as the pane shows it, cut to the display limit
    QString caption;       // the window caption; empty for a book with no sections
    QVariant note;         // the first section's note, with the edit not yet written
    int highlightStart = -1; // where the find text is selected; -1 selects nothing
    int highlightLength = 0;

    bool isEmpty() const { return sectionId < 0; }
    friend bool operator==(const Page &, const Page &) = default;
};

Q_DECLARE_METATYPE(Page)
