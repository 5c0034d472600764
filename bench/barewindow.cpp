// The floor for start-up: what Qt alone costs to show a main window holding a text box, with the
// same ending as the reader's timed start (quit once the event loop has run).
#include <QApplication>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    auto *text = new QPlainTextEdit(&window);
    text->setPlainText(QStringLiteral("Lumivane"));
    window.setCentralWidget(text);
    window.show();
    QTimer::singleShot(0, &app, [] {
        // The moment the reader's timed start would say its first page is there.
        std::fputs("first page\n", stdout);
        std::fflush(stdout);
        QCoreApplication::quit();
    });
    return app.exec();
}
