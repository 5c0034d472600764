#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

class GotoPageDialog;
class MainWindow;

// Moving by book page and by section: the page scroll bar with its tip, the section list, and the
// Go to page dialog. Every move is one of the reading session, which composes the page.
class PageNavigation : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PageNavigation)

public:
    explicit PageNavigation(MainWindow &window, QObject *parent = nullptr);
    ~PageNavigation() override;

    // The handlers, callable directly so tests can drive exactly what an event would.
    void scrollBarChanged(int value);
    void scrollBarScrolled(int value);
    void sectionChosen(const QString &numeral);
    void showGotoPage();
    GotoPageDialog *gotoPageDialog() const;

    // Goes to the first section beginning on `page`, or on one of the next ten pages; a miss is silent.
    // The scroll bar refuses while a query is shown; the dialog shows the hourglass. True when it moved.
    enum class SeekFrom { ScrollBar, GotoPage };
    bool seekPage(int page, SeekFrom from);

private:
    MainWindow &m_window;
    QPointer<GotoPageDialog> m_gotoPage;
};

namespace PageTip {
// Where the tip stands while the thumb is dragged, in twips of the client area.
QPoint position(int value, int maximum, int tipWidth, int tipHeight, int frameLeft, int frameTop, int scrollBarTop);
// "Page", a blank, then the value with a leading blank: "Page  34".
QString caption(int value);
}

// The number a Go to page text begins with: blanks ignored, an optional sign, digits, and a fraction
// that finds no page. A text that begins with no number reads as 0.
struct PageNumber
{
    double value = 0;
    bool isWhole() const { return value == static_cast<double>(static_cast<long long>(value)); }
    static PageNumber read(const QString &text);
};
