// The same-work floor for start-up: what the reader must do before its first page is seen, and nothing
// more. The program's libraries are linked and loaded, the splash window is shown and painted, the book
// is found and opened as the reader opens it (a book new to this place is checked after the first page,
// so not here), and a main window of the reader's size shows ten sections in a text box; timed to that
// page painted. `--add=claim,menus,page` adds, one by one, the reader's own work that the floor leaves out,
// so that what each costs can be told: the single-reader claim on the book, the menu bar with every item,
// and the page's font and colours as the reader's settings give them by default.
#include "paintwatch.h"

#include "app/singlereader.h"
#include "app/startup.h"
#include "reader/mainmenus.h"
#include "reader/splashwindow.h"
#include "store/booklocator.h"
#include "store/bookconnection.h"
#include "store/booksection.h"
#include "settings/displaysettings.h"
#include "store/sqlstatement.h"

#include <QApplication>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QScreen>

#include <sqlite3.h>

#include <memory>

namespace {

bool hasText(QObject *watched)
{
    auto *text = qobject_cast<QPlainTextEdit *>(watched->parent());
    return text && !text->document()->isEmpty();
}

class SplashPaint : public QObject
{
public:
    bool painted = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lumivane"));
    // Keeps the program's own libraries in the process, as the reader has them.
    volatile auto keep = &runLumivane;
    (void)keep;

    // --no-splash: the same floor without the splash window, so that the splash's own cost can be told.
    const bool withSplash = !QCoreApplication::arguments().contains(QStringLiteral("--no-splash"));
    SplashWindow *splash = withSplash ? new SplashWindow : nullptr;
    SplashPaint splashPaint;
    if (splash) {
        splash->installEventFilter(&splashPaint);
        splash->show();
        // Painted before anything else is done, as the description asks of the splash.
        for (int turn = 0; turn < 100 && !splashPaint.painted; ++turn)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    QStringList added;
    for (const QString &argument : QCoreApplication::arguments()) {
        if (argument.startsWith(QLatin1String("--add=")))
            added = argument.mid(6).split(QLatin1Char(','));
    }
    BookConnection book;
    const QString path = locateBook(BookPlaces::fromEnvironment(QCoreApplication::applicationDirPath()));
    SingleReader single;
    if (added.contains(QLatin1String("claim")) && single.claim(path) != SingleReader::Claim::Ours)
        return 1;
    if (!book.open(path, BookConnection::WholeCheck::Later))
        return 1;
    QString page;
    {
        SqlStatement ten(book.handle(), QStringLiteral("SELECT body FROM tblMain ORDER BY ID LIMIT 10"));
        while (ten.step() == SQLITE_ROW)
            page += ten.columnValue(0).toString() + QStringLiteral("\n\n");
    }

    QMainWindow window;
    std::unique_ptr<MainMenus> menus;
    if (added.contains(QLatin1String("menus")))
        menus = std::make_unique<MainMenus>(window);
    auto *text = new QPlainTextEdit(&window);
    if (added.contains(QLatin1String("page"))) {
        const DisplaySettings shown;
        QFont font = text->font();
        font.setBold(shown.FontBold);
        font.setPointSize(shown.FontSize);
        font.setFamily(shown.FontName);
        font.setItalic(shown.FontItalic);
        text->setFont(font);
        QPalette palette = text->palette();
        palette.setColor(QPalette::Text, shown.ForeColor);
        palette.setColor(QPalette::Base, shown.BackColor);
        text->setPalette(palette);
    }
    text->setPlainText(page);
    window.setCentralWidget(text);
    // The reader's window takes 98 % of the screen's width and 95 % of its height at the top left; a page
    // painted at a smaller size is less work (on xcb a fifth of the start), so the floor takes that size too.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        window.setGeometry(area.left(), area.top(), qRound(area.width() * 0.98), qRound(area.height() * 0.95));
    }
    PaintWatch watch(text->viewport(), hasText);
    window.show();
    if (splash) {
        splash->close();
        delete splash;
    }
    return app.exec();
}
