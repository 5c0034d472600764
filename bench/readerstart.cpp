// The program's own start-up sequence, unchanged, ended the moment the main window's page pane has been
// painted holding its first page (runLumivane enters the event loop only after page one is composed). It
// says so on standard output at that moment, so that the time to the first page can be told from the
// time the program then takes to end.
#include "app/qtuiservices.h"
#include "app/startup.h"
#include "common/session.h"
#include "common/textbox.h"
#include "reader/mainwindow.h"
#include "paintwatch.h"

#include <QApplication>
#include <QTimer>

#include <memory>

namespace {
bool pageShown(QObject *watched)
{
    auto *pane = qobject_cast<TextBox *>(watched->parent());
    return pane && !pane->toPlainText().isEmpty() && pane->window()->isVisible();
}
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lumivane"));
    QApplication::setQuitOnLastWindowClosed(false);

    // The first paint of the main window's page pane holding its page; the pane is made inside
    // runLumivane, so it is watched for from the first turn of the event loop on.
    std::unique_ptr<PaintWatch> watch;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &app, [&watch, &poll] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *window = qobject_cast<MainWindow *>(widget)) {
                watch = std::make_unique<PaintWatch>(window->pagePane()->viewport(), pageShown);
                window->pagePane()->viewport()->update();
                poll.stop();
                return;
            }
        }
    });
    poll.start(0);

    Session session;
    QtUiServices ui;
    return runLumivane(app, session, ui);
}
