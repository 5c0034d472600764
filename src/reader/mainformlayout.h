#pragma once

#include <QRect>

// The main window's geometry in twips, as pure functions of its size and the note pane's settings.
namespace MainFormLayout {

inline constexpr int minimumSize = 1000;
inline constexpr int barHeight = 195;     // the splitter bar keeps its design height
inline constexpr int pageTop = 150;       // the page pane's top within its frame
inline constexpr int hiddenLeft = -20000; // a switched-off note pane is moved out of sight, not hidden
inline constexpr int minimumNoteHeight = 500;

// Design places, in twips, of the controls that the layout never moves (within their frames), and the
// first places of those it moves.
inline constexpr QRect famTextToLookForDesign(0, 2205, 3510, 1095);
inline constexpr QRect famMoveDesign(3570, 2205, 3045, 1095);
inline constexpr QRect famQueryDesign(6720, 2205, 1110, 1095);
inline constexpr QRect famGoToDesign(7920, 2205, 1215, 1095);
inline constexpr QRect sectionListDesign(120, 270, 975, 330); // within famGoTo
inline constexpr QRect cmdLocateDesign(5460, 1680, 1380, 330);
inline constexpr QRect famHiddenDesign(210, 315, 3165, 1680);
inline constexpr QRect txtMainDesign(210, 240, 2850, 645);
inline constexpr QRect cmdBarDesign(210, 1050, 2850, 195);
inline constexpr QRect txtNoteDesign(210, 945, 2850, 645);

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
