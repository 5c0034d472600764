#pragma once

#include "about/helpmenu.h"
#include "bookmarks/bookmarktools.h"
#include "feast/feasttools.h"
#include "findall/findalltools.h"
#include "notes/notestools.h"
#include "options/optionstools.h"
#include "output/outputtools.h"
#include "places/placetools.h"
#include "search/searchtools.h"

// Every room of the program attached to the main window, one member a room, in the order the menus meet
// them. A room enables the menu items and buttons it serves as it is attached.
struct ReaderRooms
{
    explicit ReaderRooms(const RoomContext &room)
        : bookmarks(room), output(room), options(room), help(room), search(room), feast(room), notes(room),
          places(room), findAll(room)
    {
    }

    BookmarkTools bookmarks;
    OutputTools output;
    OptionsTools options;
    HelpMenu help;
    SearchTools search;
    FeastTools feast;
    NotesTools notes;
    PlaceTools places;
    FindAllTools findAll;
};
