#include "output/printing.h"

#include "common/ui.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTextLayout>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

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

// A text wrapped to the box as its text box would wrap it, and cut into sheets: each sheet holds the whole
// lines that fit in the box's height, and a line that does not fit begins the next sheet.
struct SheetLine
{
    const QTextLayout *paragraph;
    int line;
    int offset; // where the paragraph begins in the text laid out

    int from() const { return offset + textLine().textStart(); }
    int to() const { return offset + textLine().textStart() + textLine().textLength(); }
    QTextLine textLine() const { return paragraph->lineAt(line); }
    QString text() const { return paragraph->text().mid(textLine().textStart(), textLine().textLength()).trimmed(); }
};

struct Sheets
{
    std::vector<std::unique_ptr<QTextLayout>> paragraphs;
    std::vector<std::vector<SheetLine>> sheets; // lines placed from the top of their sheet's box
};

Sheets layOutSheets(const QString &text, const QFont &font, QPaintDevice *device, const QSizeF &box)
{
    Sheets laidOut;
    laidOut.sheets.emplace_back();
    const QFontMetricsF metrics(font, device);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    double y = 0;
    // The sheet has no room left: the next line of text begins a new one.
    bool full = false;
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    qsizetype start = 0;
    for (QRegularExpressionMatchIterator breaks = lineBreak.globalMatch(text); start <= text.size();) {
        const QRegularExpressionMatch next = breaks.hasNext() ? breaks.next() : QRegularExpressionMatch();
        const qsizetype end = next.hasMatch() ? next.capturedStart() : text.size();
        const QString paragraph = text.mid(start, end - start);
        const int offset = int(start);
        start = next.hasMatch() ? next.capturedEnd() : text.size() + 1;
        if (paragraph.isEmpty()) {
            // An empty line that does not fit ends the sheet; the next sheet does not begin with it.
            if (full || y + metrics.height() > box.height())
                full = true;
            else
                y += metrics.height();
            continue;
        }
        auto layout = std::make_unique<QTextLayout>(paragraph, font, device);
        layout->setTextOption(option);
        layout->beginLayout();
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            line.setLineWidth(box.width());
            // A line taller than the whole box stays on the sheet it begins rather than leave it empty.
            if (full || (y > 0 && y + line.height() > box.height())) {
                laidOut.sheets.emplace_back();
                y = 0;
                full = false;
            }
            line.setPosition(QPointF(0, y));
            y += line.height();
            laidOut.sheets.back().push_back({layout.get(), line.lineNumber(), offset});
        }
        layout->endLayout();
        laidOut.paragraphs.push_back(std::move(layout));
    }
    return laidOut;
}

// A page and its footer: one text while both fit on a sheet; otherwise the page fills each sheet up to
// the room for a blank line and the footer, and each sheet is closed with the footer for what it holds.
Sheets layOutPage(const Printing::FootedPage &page, const QFont &font, QPaintDevice *device, const QSizeF &box)
{
    Sheets whole = layOutSheets(page.text + QStringLiteral("\r\n\r\n") + page.footer, font, device, box);
    if (whole.sheets.size() <= 1 || !page.sheetFooter)
        return whole;
    const QFontMetricsF metrics(font, device);
    const double footerRoom = 2 * metrics.height();
    const QSizeF above(box.width(), std::max(box.height() - footerRoom, metrics.height()));
    Sheets laidOut = layOutSheets(page.text, font, device, above);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    for (std::vector<SheetLine> &sheet : laidOut.sheets) {
        const int from = sheet.empty() ? 0 : sheet.front().from();
        const int to = sheet.empty() ? 0 : sheet.back().to();
        double y = sheet.empty() ? 0 : sheet.back().textLine().y() + sheet.back().textLine().height();
        y += metrics.height();
        auto footer = std::make_unique<QTextLayout>(page.sheetFooter(from, to), font, device);
        footer->setTextOption(option);
        footer->beginLayout();
        for (QTextLine line = footer->createLine(); line.isValid(); line = footer->createLine()) {
            line.setLineWidth(box.width());
            line.setPosition(QPointF(0, y));
            y += line.height();
            sheet.push_back({footer.get(), line.lineNumber(), -1});
        }
        footer->endLayout();
        laidOut.paragraphs.push_back(std::move(footer));
    }
    return laidOut;
}

// Sends the sheets `layOut` makes for the printer, `copies` times, as one job. False when the printer
// could not take it.
bool printSheets(QPrinter &printer, int copies,
                 const std::function<std::vector<Sheets>(const QFont &, const QSizeF &)> &layOut)
{
    // A printer that makes its own copies is asked to; on any other the pages are sent that many times.
    const bool printerCopies = printer.outputFormat() == QPrinter::NativeFormat && printer.supportsMultipleCopies();
    const int passes = printerCopies ? 1 : copies;
    if (!printerCopies)
        printer.setCopyCount(1);

    QPainter painter;
    bool printed = painter.begin(&printer);
    if (printed) {
        const PageBox box = pageBox(printer);
        const std::vector<Sheets> laidOut = layOut(printFont(box.scale), box.size);
        // Each text begins on a sheet of its own. Collated copies are whole runs of every sheet; otherwise
        // each sheet comes out as many times as the copies before the next.
        std::vector<const std::vector<SheetLine> *> sheets;
        for (int pass = 0; pass < (printer.collateCopies() ? passes : 1); ++pass) {
            for (const Sheets &text : laidOut) {
                for (const std::vector<SheetLine> &sheet : text.sheets) {
                    for (int copy = 0; copy < (printer.collateCopies() ? 1 : passes); ++copy)
                        sheets.push_back(&sheet);
                }
            }
        }
        for (std::size_t i = 0; i < sheets.size() && printed; ++i) {
            if (i > 0)
                printed = printer.newPage();
            if (!printed)
                break;
            painter.fillRect(box.window, Qt::white);
            painter.setPen(Qt::black);
            for (const SheetLine &line : *sheets[i])
                line.textLine().draw(&painter, box.origin);
        }
        printed = painter.end() && printed;
    }
    // The dialog shows the reader's own number of copies next time.
    printer.setCopyCount(copies);
    return printed;
}

} // namespace

Printing::Printing(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("cdlPrint"));
}

Printing::~Printing() = default;

QPrinter &Printing::printer()
{
    // Made on the first print: making it loads the print system and asks it for its printers, which a
    // start that prints nothing should not wait for.
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

bool Printing::choosePrinter(UiServices &ui)
{
    return ui.askPrinter(printer());
}

void Printing::SetupPrinter()
{
    // A printer font, its size and a scale mode have no counterpart here: the page sets its own font
    // and is laid out in twips.
    m_copies = std::max(1, printer().copyCount());
    printer().setPageOrientation(QPageLayout::Portrait);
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
    return printSheets(*m_printer, m_copies, [&texts, this](const QFont &font, const QSizeF &box) {
        std::vector<Sheets> laidOut;
        for (const QString &text : texts)
            laidOut.push_back(layOutSheets(text, font, m_printer.get(), box));
        return laidOut;
    });
}

bool Printing::PrintPage(const FootedPage &page)
{
    SetupPrinter();
    return printSheets(*m_printer, m_copies, [&page, this](const QFont &font, const QSizeF &box) {
        std::vector<Sheets> laidOut;
        laidOut.push_back(layOutPage(page, font, m_printer.get(), box));
        return laidOut;
    });
}

QList<QStringList> Printing::linesOnSheets(const QString &text)
{
    return linesOnSheets(FootedPage{text, QString(), {}});
}

QList<QStringList> Printing::linesOnSheets(const FootedPage &page)
{
    const PageBox box = pageBox(printer());
    const QFont font = printFont(box.scale);
    // A text with no footer is laid out as PrintText lays it out.
    const Sheets laidOut = page.footer.isEmpty() && !page.sheetFooter
                               ? layOutSheets(page.text, font, m_printer.get(), box.size)
                               : layOutPage(page, font, m_printer.get(), box.size);
    QList<QStringList> sheets;
    for (const std::vector<SheetLine> &sheet : laidOut.sheets) {
        QStringList lines;
        for (const SheetLine &line : sheet)
            lines.append(line.text());
        sheets.append(lines);
    }
    return sheets;
}
