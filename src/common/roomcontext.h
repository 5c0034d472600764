#pragma once

class ReaderShell;
class ReadingSession;
class UiServices;
struct Session;

// What every room is given when the program attaches it: the state all windows share, the prompts, the
// reading model to read and move through the book, and the main window's narrow face.
struct RoomContext
{
    Session &session;
    UiServices &ui;
    ReadingSession &reading;
    ReaderShell &shell;
};
