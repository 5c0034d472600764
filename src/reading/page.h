#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <vector>

// A run of the page text drawn apart from the rest. The kinds are painted in the order they are listed,
// each over those before it: the reader's own highlights lie under the find's hit, and the sentence
// being read aloud over every highlight.
struct PageHighlight
{
    enum class Kind { Reader, FindHit, Spoken };

    Kind kind = Kind::FindHit;
    int start = 0; // in the page text
    int length = 0;
    quint32 colour = 0; // 0xRRGGBB of a reader's highlight; the window's own colours draw the other kinds
    qint64 id = -1;     // the reader's highlight it shows; -1 for the other kinds

    int end() const { return start + length; }
    friend bool operator==(const PageHighlight &, const PageHighlight &) = default;
};

// One screen page as the reading session composed it: what the page pane, the caption and the note pane
// show, and the runs of its text drawn apart. A value: a view keeps it or draws it and lets it go.
struct Page
{
    qint64 sectionId = -1; // the first section on screen; -1 for a book with no sections
    QVariant roman;        // its numeral as stored (Null stays invalid)
    QVariant firstPage;    // the book page it begins on
    QString endPage;       // the page the next screen page begins on, or the last section's page at the end
    QString text;          // the page text as the pane shows it, cut to the display limit
    QString caption;       // the window caption; empty for a book with no sections
    QVariant note;         // the first section's note, with the edit not yet written
    std::vector<PageHighlight> highlights; // in painting order (by kind, then as added)

    bool isEmpty() const { return sectionId < 0; }
    // The find's hit, the one run the page pane selects; nullptr when there is none.
    const PageHighlight *findHit() const
    {
        for (const PageHighlight &highlight : highlights) {
            if (highlight.kind == PageHighlight::Kind::FindHit)
                return &highlight;
        }
        return nullptr;
    }
    // Puts `highlight` among the others in painting order; a page has one find hit at most, so a new
    // one takes the place of the old.
    void addHighlight(const PageHighlight &highlight);
    void removeHighlights(PageHighlight::Kind kind);

    friend bool operator==(const Page &, const Page &) = default;
};

Q_DECLARE_METATYPE(Page)
