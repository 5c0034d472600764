#pragma once

#include <QFont>

// The font the feast windows were laid out for, MS Sans Serif, or the nearest face of the same narrow
// build: in a wider face their prompts would not fit the places the layout gives them.
QFont feastFont(qreal pointSize = 8);
