#pragma once

class QApplication;
struct Session;
class UiServices;

// The start-up sequence: tables, settings, splash, the main window's load, then the event loop.
// Gives the program's exit code.
int runLumivane(QApplication &app, Session &session, UiServices &ui);
