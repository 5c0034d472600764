#pragma once

class BookReader;
class ReaderShell;
class ReadingSession;
class UiServices;
struct Session;

// What every room is given when the program attaches it: the state all windows share, the prompts, the
// reading model to move through the book, the main window's narrow face, and what reads the book beside
// the page (no room holds a cursor or a connection of its own).
struct RoomContext
{
    Session &session;
    UiServices &ui;
    ReadingSession &reading;
    ReaderShell &shell;
    const BookReader &book;
};
