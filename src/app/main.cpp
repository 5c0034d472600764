#include "app/qtuiservices.h"
#include "app/session.h"
#include "app/startup.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lumivane"));
    QApplication::setQuitOnLastWindowClosed(false); // only the main window's unload ends the program

    Session session;
    QtUiServices ui;
    return runLumivane(app, session, ui);
}
