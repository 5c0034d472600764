#pragma once

#include "store/booklocator.h"

class ReadingSession;
class UiServices;

// Finds the book where the reader looks for it, checks it is one (converting a book of the earlier
// Windows edition once the reader agrees), makes a copy the reader can write notes to when the one found
// cannot be written, and gives it to the reading session. False, after a message, when the program must
// end: no book, a file that is no book, or a conversion that failed.
bool LoadDataBase(const BookPlaces &places, UiServices &ui, ReadingSession &reading);

// Opens the whole book on its first page; false, after a message, when it cannot be read.
bool openBook(UiServices &ui, ReadingSession &reading);
