#pragma once

#include <QtGlobal>

// A run of a text in a colour of its own (0xRRGGBB): what the reading model marks and a view paints.
struct ColouredRun
{
    int start = 0;
    int length = 0;
    quint32 rgb = 0;
};
