#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

class GotoPageDialog;
class MainWindow;
class SectionListModel;

// Moving by book page and by section: the page scroll bar with its tip, the section list, and the
// Go to page dialog. Every move is one of the reading session, which composes the page. The bar's range,
// the list's numerals and the dialog's pages are the open book's own (the reading session's outline).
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
    // The reader chose the row'th entry of the section list.
    void sectionChosen(int row);
    void showGotoPage();
    GotoPageDialog *gotoPageDialog() const;

    // Goes to the first section beginning on `page`, or on one of the next ten pages; a miss is silent.
    // The scroll bar refuses while a query is shown; the dialog shows the hourglass. True when it moved.
    enum class SeekFrom { ScrollBar, GotoPage };
    bool seekPage(int page, SeekFrom from);

    // The section list and the bar's range take up the book the reading session has open: its numerals
    // with the first selected, and its pages (3 to 339 while no book is open).
    void followBook();
    // The section list names the first section of the page shown; setting it moves nothing.
    void followPage();

private:
    MainWindow &m_window;
    SectionListModel *m_sections;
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
