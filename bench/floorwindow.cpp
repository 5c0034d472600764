// The same-work floor for start-up: what the reader must do before its first page is seen, and nothing
// more. The program's libraries are linked and loaded, the splash window is shown and painted, the book
// is found and opened as the reader opens it (a book new to this place is checked after the first page,
// so not here), and a main window of the reader's size shows ten sections in a text box; timed to that
// page painted. `--add=claim,menus,page,controls` adds, one by one, the reader's own work that the floor
// leaves out, so that what each costs can be told: the single-reader claim on the book, the menu bar with
// every item, the page's font and colours as the reader's settings give them by default, and the window's
// other controls around the page as the reader shows them at its first page (floorcontrols.cpp).
#include "floorcontrols.h"
#include "paintwatch.h"

#include "app/singlereader.h"
#include "app/startup.h"
#include "common/readerstyle.h"
#include "common/textbox.h"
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

    QStringList added;
    for (const QString &argument : QCoreApplication::arguments()) {
        if (argument.startsWith(QLatin1String("--add=")))
            added = argument.mid(6).split(QLatin1Char(','));
    }
    const bool withControls = added.contains(QLatin1String("controls"));
    // The reader draws its controls in its own style, installed before its first window (the splash): a
    // group box's frame and the panes' scroll bars are drawn by it, so the controls come with it.
    if (withControls)
        ReaderStyle::install();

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
        // The reader's page pane takes its text with CR LF line ends.
        const QString gap = withControls ? QStringLiteral("\r\n\r\n") : QStringLiteral("\n\n");
        while (ten.step() == SQLITE_ROW)
            page += ten.columnValue(0).toString() + gap;
    }
    FirstPageFacts facts;
    if (withControls) {
        SqlStatement first(book.handle(), QStringLiteral("SELECT roman, note, (SELECT min(page) FROM tblMain), "
                                                         "(SELECT max(page) FROM tblMain) FROM tblMain ORDER BY ID LIMIT 1"));
        if (first.step() == SQLITE_ROW)
            facts = {first.columnValue(0).toString(), first.columnValue(1).toString(), first.columnValue(2).toInt(),
                     first.columnValue(3).toInt()};
    }

    // The reader's window takes 98 % of the screen's width and 95 % of its height at the top left; a page
    // painted at a smaller size is less work (on xcb a fifth of the start), so the floor takes that size too.
    QRect geometry(0, 0, 800, 600);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        geometry = QRect(area.left(), area.top(), qRound(area.width() * 0.98), qRound(area.height() * 0.95));
    }
    // Outlives the window: its record buttons hold its idle session.
    const std::unique_ptr<ReaderControls> controls = withControls ? std::make_unique<ReaderControls>() : nullptr;
    QMainWindow window;
    std::unique_ptr<MainMenus> menus;
    if (added.contains(QLatin1String("menus")))
        menus = std::make_unique<MainMenus>(window);
    QPlainTextEdit *text = nullptr;
    QList<QPlainTextEdit *> panes;
    if (withControls) {
        buildReaderControls(window, *controls, facts, geometry);
        text = controls->pagePane;
        panes = {controls->pagePane, controls->notePane};
    } else {
        text = new QPlainTextEdit(&window);
        panes = {text};
    }
    if (added.contains(QLatin1String("page"))) {
        const DisplaySettings shown;
        for (QPlainTextEdit *pane : panes) {
            QFont font = pane->font();
            font.setBold(shown.FontBold);
            font.setPointSize(shown.FontSize);
            font.setFamily(shown.FontName);
            font.setItalic(shown.FontItalic);
            pane->setFont(font);
            QPalette palette = pane->palette();
            palette.setColor(QPalette::Text, shown.ForeColor);
            palette.setColor(QPalette::Base, shown.BackColor);
            pane->setPalette(palette);
        }
    }
    if (withControls) {
        controls->pagePane->setText(page);
    } else {
        text->setPlainText(page);
        window.setCentralWidget(text);
        window.setGeometry(geometry);
    }
    PaintWatch watch(text->viewport(), hasText);
    window.show();
    if (splash) {
        splash->close();
        delete splash;
    }
    return app.exec();
}
