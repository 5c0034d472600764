#include "output/printing.h"

#include "common/ui.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTextLayout>
#include <QWidget>

#include <algorithm>

namespace {

// The print window and its text box, in twips: the page is this window's image.
constexpr double windowWidth = 11400;
constexpr double windowHeight = 8775;
constexpr double boxLeft = 105;
constexpr double boxTop = 105;
constexpr double boxWidth = 11250;
constexpr double boxHeight = 8100;
constexpr double fontPoints = 11.25;

// Where the print box lands on the paper, in device pixels.
struct PageBox
{
    QPointF origin;
    QSizeF size;
    QRectF window;
    double scale = 1; // below 1 when the paper's printable area is smaller than the window
};

PageBox pageBox(const QPrinter &printer)
{
    const double dpiX = printer.logicalDpiX();
    const double dpiY = printer.logicalDpiY();
    const double w = windowWidth * dpiX / 1440;
    const double h = windowHeight * dpiY / 1440;
    PageBox box;
    // A window wider than the printable area is printed smaller rather than cut at the right edge.
    if (printer.width() > 0 && printer.height() > 0)
        box.scale = std::min({1.0, printer.width() / w, printer.height() / h});
    box.window = QRectF(0, 0, w * box.scale, h * box.scale);
    box.origin = QPointF(boxLeft * dpiX / 1440 * box.scale, boxTop * dpiY / 1440 * box.scale);
    box.size = QSizeF(boxWidth * dpiX / 1440 * box.scale, boxHeight * dpiY / 1440 * box.scale);
    return box;
}

QFont printFont(double scale)
{
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(fontPoints * scale);
    font.setBold(true);
    return font;
}

// Wraps `text` to the box as its text box would, and hands on the whole lines that fit in its height.
template <typename Draw>
void layOutPage(const QString &text, const QFont &font, QPaintDevice *device, const QSizeF &box, Draw draw)
{
    const QFontMetricsF metrics(font, device);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    double y = 0;
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    for (const QString &paragraph : text.split(lineBreak)) {
        if (paragraph.isEmpty()) {
            if (y + metrics.height() > box.height())
                return;
            y += metrics.height();
            continue;
        }
        QTextLayout layout(paragraph, font, device);
        layout.setTextOption(option);
        layout.beginLayout();
        int fitting = 0;
        bool full = false;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(box.width());
            if (y + line.height() > box.height()) {
                full = true;
                break;
            }
            line.setPosition(QPointF(0, y));
            y += line.height();
            ++fitting;
        }
        layout.endLayout();
        for (int i = 0; i < fitting; ++i)
            draw(layout, layout.lineAt(i));
        if (full)
            return;
    }
}

} // namespace

Printing::Printing(QObject *parent)
    : QObject(parent), m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("cdlPrint"));
}

Printing::~Printing() = default;

Printing &Printing::of(QWidget &window)
{
    if (auto *existing = window.findChild<Printing *>(QStringLiteral("cdlPrint"), Qt::FindDirectChildrenOnly))
        return *existing;
    return *new Printing(&window);
}

bool Printing::choosePrinter(UiServices &ui)
{
    return ui.askPrinter(*m_printer);
}

void Printing::SetupPrinter()
{
    // A printer font, its size and a scale mode have no counterpart here: the page sets its own font
    // and is laid out in twips.
    m_copies = std::max(1, m_printer->copyCount());
    m_printer->setPageOrientation(QPageLayout::Portrait);
}

bool Printing::PrintText(const QString &text)
{
    return PrintTexts({text});
}

bool Printing::PrintTexts(const QStringList &texts)
{
    if (texts.isEmpty())
        return true;
    SetupPrinter();
    const int copies = m_copies;
    // A printer that makes its own copies is asked to; on any other the pages are sent that many times.
    const bool printerCopies = m_printer->outputFormat() == QPrinter::NativeFormat && m_printer->supportsMultipleCopies();
    const int passes = printerCopies ? 1 : copies;
    if (!printerCopies)
        m_printer->setCopyCount(1);

    QStringList pages;
    if (m_printer->collateCopies()) {
        for (int pass = 0; pass < passes; ++pass)
            pages += texts;
    } else {
        for (const QString &text : texts)
            for (int pass = 0; pass < passes; ++pass)
                pages.append(text);
    }

    QPainter painter;
    bool printed = painter.begin(m_printer.get());
    if (printed) {
        const PageBox box = pageBox(*m_printer);
        const QFont font = printFont(box.scale);
        for (qsizetype i = 0; i < pages.size() && printed; ++i) {
            if (i > 0)
                printed = m_printer->newPage();
            if (!printed)
                break;
            painter.fillRect(box.window, Qt::white);
            painter.setPen(Qt::black);
            layOutPage(pages.at(i), font, m_printer.get(), box.size,
                       [&](const QTextLayout &, const QTextLine &line) { line.draw(&painter, box.origin); });
        }
        printed = painter.end() && printed;
    }
    // The dialog shows the reader's own number of copies next time.
    m_printer->setCopyCount(copies);
    return printed;
}

QStringList Printing::linesOnPage(const QString &text)
{
    const PageBox box = pageBox(*m_printer);
    QStringList lines;
    layOutPage(text, printFont(box.scale), m_printer.get(), box.size, [&](const QTextLayout &layout, const QTextLine &line) {
        lines.append(layout.text().mid(line.textStart(), line.textLength()).trimmed());
    });
    return lines;
}
