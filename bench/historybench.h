#pragma once

#include "sectionlist.h"

#include <QString>
#include <vector>

// What keeping a note's versions adds to a note save, on a copy of `bookPath` made under `work`: the
// store's own save (a version begun, and one carried on in the same sitting) against the very same save
// without its version (the same read, write, index mark and durable commit), saves of the two taken in
// turn; and NoteHistory::keep alone, timed inside an open transaction that is then rolled back.
std::vector<SectionListFigure> measureNoteHistory(const QString &work, const QString &bookPath, const QString &book,
                                                  int runs);
