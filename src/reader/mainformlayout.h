#pragma once

#include <QRect>

// The main window's geometry in twips, as pure functions of its size and the note pane's settings.
namespace MainFormLayout {

inline constexpr int minimumSize = 1000;
inline constexpr int barHeight = 195;     // the splitter bar keeps its design height
inline constexpr int pageTop = 150;       // the page pane's top within its frame
inline constexpr int hiddenLeft = -20000; // a switched-off note pane is moved out of sight, not hidden
inline constexpr int minimumNoteHeight = 500;

// Where the movable controls stand. famHidden is in client coordinates; the three panes in famHidden's.
struct Geometry
{
    QRect famHidden;
    QRect txtMain;
    QRect txtNote;
    QRect cmdBar;
    int bottomFramesTop = 0; // the top of the four tool frames along the bottom
    friend bool operator==(const Geometry &, const Geometry &) = default;
};

struct Input
{
    int clientWidth = 0;
    int clientHeight = 0;
    int findFrameHeight = 1095;
    int noteHeight = 700;
    bool viewNote = true;
    Geometry previous; // what a rejected step (a negative size) leaves in place
};

// MainFormResize: every step is taken by itself; a size below zero is refused and the old one stays.
Geometry MainFormResize(const Input &input);

// The note height that a splitter bar moved to `barTop` stands for while it is dragged.
int noteHeightForBarTop(int famHiddenHeight, int txtMainTop, int barTop);
// The note height kept when the bar is released: at least 500, and at most the frame's height less 500.
int noteHeightOnRelease(int noteHeight, int famHiddenHeight);
// A window never becomes smaller than 1000 twips either way.
int atLeastMinimum(int size);

} // namespace MainFormLayout
