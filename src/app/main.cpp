#include "app/commandline.h"
#include "app/qtuiservices.h"
#include "common/session.h"
#include "app/startup.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    // Answered before the application object exists, so that --version works without a display.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (const std::optional<QString> answer = CommandLine::reply(arguments, QStringLiteral(LUMIVANE_VERSION))) {
        const QByteArray text = answer->toLocal8Bit();
        std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lumivane"));
    QApplication::setApplicationVersion(QStringLiteral(LUMIVANE_VERSION));
    // Lets the desktop match the window to the installed entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.lumivane.Lumivane"));
    QApplication::setQuitOnLastWindowClosed(false); // only the main window's unload ends the program

    // Qt has taken its own options (-platform, -style ...) out of the arguments by now.
    const QStringList books = CommandLine::books(QCoreApplication::arguments().mid(1));
    if (books.size() > 1) {
        const QByteArray text = CommandLine::oneBookAtATime(books).toLocal8Bit();
        std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stderr);
        return 2;
    }

    Session session;
    QtUiServices ui;
    return runLumivane(app, session, ui, books.value(0));
}
