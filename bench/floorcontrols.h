#pragma once

#include "reading/readingsession.h"
#include "settings/displaysettings.h"

#include <QRect>
#include <QString>

class QMainWindow;
class TextBox;

// What the reader's window shows of the book at its first page, besides the page itself.
struct FirstPageFacts
{
    QString numeral; // the first section's, the one the section list shows
    QString note;    // the first section's, in the note pane
    int firstPage = 0;
    int lastPage = 0;
};

// The reader's main window at its first page without its logic: the same controls, made as the reader
// makes them, with the same names, texts, fonts and places, and nothing behind them.
struct ReaderControls
{
    // RecordButtons asks for a reading session to step; this one is never opened and nothing is asked of it.
    DisplaySettings display;
    ReadingSession idle{display};
    TextBox *pagePane = nullptr;
    TextBox *notePane = nullptr;
};

// Builds the controls into `window` and lays them out at `geometry`, as MainWindow's constructor and its
// load() do; the page pane is left for the caller to fill.
void buildReaderControls(QMainWindow &window, ReaderControls &controls, const FirstPageFacts &facts,
                         const QRect &geometry);
