#include "reader/mainformlayout.h"

namespace MainFormLayout {

namespace {

void setHeight(QRect &rect, int height)
{
    if (height >= 0)
        rect.setHeight(height);
}

void setWidth(QRect &rect, int width)
{
    if (width >= 0)
        rect.setWidth(width);
}

} // namespace

Geometry MainFormResize(const Input &in)
{
    Geometry g = in.previous;
    const int findTop = in.clientHeight - in.findFrameHeight - 50;
    g.bottomFramesTop = findTop;

    g.famHidden.moveTopLeft({0, 0});
    setWidth(g.famHidden, in.clientWidth);
    setHeight(g.famHidden, in.clientHeight - in.findFrameHeight - 100);

    g.txtMain.moveLeft(50);
    setWidth(g.txtMain, g.famHidden.width() - 100);
    g.txtMain.moveTop(pageTop);

    setHeight(g.txtNote, in.noteHeight);
    if (in.viewNote) {
        setHeight(g.txtMain, g.famHidden.height() - pageTop * 3 / 2 - g.txtNote.height() - barHeight);
        g.txtNote.moveLeft(g.txtMain.left());
        setWidth(g.txtNote, g.txtMain.width());
        g.txtNote.moveTop(g.txtMain.top() + g.txtMain.height() + barHeight);
        g.cmdBar.moveLeft(g.txtMain.left());
        setWidth(g.cmdBar, g.txtMain.width());
        setHeight(g.cmdBar, barHeight);
        g.cmdBar.moveTop(g.txtNote.top() - barHeight);
    } else {
        setHeight(g.txtMain, g.famHidden.height() - pageTop * 3 / 2);
        g.txtNote.moveLeft(hiddenLeft);
        g.cmdBar.moveLeft(hiddenLeft);
        setHeight(g.cmdBar, barHeight);
    }
    return g;
}

int noteHeightForBarTop(int famHiddenHeight, int txtMainTop, int barTop)
{
    return famHiddenHeight - txtMainTop - barTop;
}

int noteHeightOnRelease(int noteHeight, int famHiddenHeight)
{
    if (noteHeight < minimumNoteHeight)
        noteHeight = minimumNoteHeight;
    if (noteHeight > famHiddenHeight - minimumNoteHeight)
        noteHeight = famHiddenHeight - minimumNoteHeight;
    return noteHeight;
}

int atLeastMinimum(int size)
{
    return size < minimumSize ? minimumSize : size;
}

} // namespace MainFormLayout
