// The program's own start-up sequence, unchanged, ended the moment the main window holds its first
// composed page: a timer polls from inside the event loop, which runLumivane enters only after the
// book is open and page one is composed. It says so on standard output at that moment, so that the
// time to the first page can be told from the time the program then takes to end.
#include "app/qtuiservices.h"
#include "app/startup.h"
#include "common/session.h"
#include "common/textbox.h"
#include "reader/mainwindow.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

namespace {
bool firstPageComposed()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *window = qobject_cast<MainWindow *>(widget);
        if (window && window->isVisible() && !window->pagePane()->toPlainText().isEmpty())
            return true;
    }
    return false;
}
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lumivane"));
    QApplication::setQuitOnLastWindowClosed(false);

    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &app, [] {
        if (firstPageComposed()) {
            std::fputs("first page\n", stdout);
            std::fflush(stdout);
            QCoreApplication::exit(0);
        }
    });
    poll.start(0);

    Session session;
    QtUiServices ui;
    return runLumivane(app, session, ui);
}
