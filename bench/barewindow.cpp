// The floor for start-up: what Qt alone costs to show a main window holding a text box, with the
// same ending as the reader's timed start (quit once the text box has been painted).
#include "paintwatch.h"

#include <QApplication>
#include <QMainWindow>
#include <QPlainTextEdit>

namespace {
bool hasText(QObject *watched)
{
    auto *text = qobject_cast<QPlainTextEdit *>(watched->parent());
    return text && !text->document()->isEmpty();
}
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    auto *text = new QPlainTextEdit(&window);
    text->setPlainText(QStringLiteral("Lumivane"));
    window.setCentralWidget(text);
    PaintWatch watch(text->viewport(), hasText);
    window.show();
    return app.exec();
}
