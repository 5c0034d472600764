#pragma once

#include <QString>

class QApplication;
struct Session;
class UiServices;

// The start-up sequence: tables, settings, splash, the main window's load, then the event loop, on the
// book named on the command line or, with none, on the one found where the reader looks for it.
// Gives the program's exit code.
int runLumivane(QApplication &app, Session &session, UiServices &ui, const QString &namedBook = QString());
