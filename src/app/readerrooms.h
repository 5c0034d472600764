#pragma once

#include "about/helpmenu.h"
#include "bookmarks/bookmarktools.h"
#include "feast/feasttools.h"
#include "findall/findalltools.h"
#include "notes/highlighttools.h"
#include "notes/notestools.h"
#include "options/optionstools.h"
#include "output/outputtools.h"
#include "output/printing.h"
#include "output/sectionnumerals.h"
#include "places/placetools.h"
#include "search/searchtools.h"
#include "speech/readaloudtools.h"

// Every room of the program attached to the main window, one member a room, in the order the menus meet
// them, and the services more than one room uses. A room serves its menu items and buttons as it is attached.
struct ReaderRooms
{
    explicit ReaderRooms(const RoomContext &room)
        : bookmarks(room), output(room, printing), numerals(room), options(room), help(room), search(room),
          feast(room, printing), notes(room), highlights(room), places(room), findAll(room), readAloud(room)
    {
    }

    Printing printing; // the page and the feast wizard print on one printer, with the copies chosen once

    BookmarkTools bookmarks;
    OutputTools output;
    SectionNumerals numerals;
    OptionsTools options;
    HelpMenu help;
    SearchTools search;
    FeastTools feast;
    NotesTools notes;
    HighlightTools highlights;
    PlaceTools places;
    FindAllTools findAll;
    ReadAloudTools readAloud;
};
