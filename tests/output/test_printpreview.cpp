#include "app/qtuiservices.h"
#include "output/outputtools.h"
#include "output/pdftext.h"
#include "output/printing.h"
#include "reader/readerfixture.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTest>

namespace {

// Four sections a book page apart; with `long` each runs far beyond what one sheet holds.
std::vector<TestRow> previewRows(bool longBodies)
{
    std::vector<TestRow> rows;
    for (int n = 1; n <= 4; ++n) {
        QString body = QStringLiteral("Section %1 text.").arg(n);
        if (longBodies) {
            QStringList lines;
            for (int k = 1; k <= 60; ++k)
                lines << QStringLiteral("Section %1, line %2.").arg(n).arg(k);
            body = lines.join(QStringLiteral("\r\n"));
        }
        rows.push_back({n, romanNumeral(n), 2 + n, body, QVariant()});
    }
    return rows;
}

} // namespace

class TestPrintPreview : public QObject
{
    Q_OBJECT

private slots:
    void thePreviewIsWhatPrintPrints_data()
    {
        QTest::addColumn<int>("perPage");
        QTest::addColumn<int>("copies");
        QTest::addColumn<bool>("longBodies");
        QTest::newRow("one section, one copy") << 1 << 1 << false;
        QTest::newRow("three sections, two copies") << 3 << 2 << false;
        QTest::newRow("a page longer than a sheet") << 4 << 1 << true;
        QTest::newRow("a long page, three copies") << 2 << 3 << true;
    }

    void thePreviewIsWhatPrintPrints()
    {
        QFETCH(int, perPage);
        QFETCH(int, copies);
        QFETCH(bool, longBodies);
        Reader r(previewRows(longBodies), perPage);
        Printing printing;
        OutputTools tools(r.room(), printing);
        QVERIFY(r.start());
        QAction *preview = r.item("mnuFile_5");
        QVERIFY(preview);
        QVERIFY(preview->isEnabled());
        QCOMPARE(preview->text(), QStringLiteral("Print Pre&view..."));

        const QString printed = r.home.filePath(QStringLiteral("printed.pdf"));
        r.ui.printerOutputFile = printed;
        r.ui.printerCopies = {copies};
        r.item("mnuFile_0")->trigger();
        const int printedPages = PdfText::pageCount(printed);
        QVERIFY(printedPages >= copies);

        // The preview on the same printer, then printed from.
        const QString fromPreview = r.home.filePath(QStringLiteral("preview.pdf"));
        r.ui.printerOutputFile = fromPreview;
        r.ui.previewPrints = true;
        preview->trigger();
        QCOMPARE(r.ui.printPreviews, 1);
        QCOMPARE(r.ui.previewPageCount, printedPages);
        QCOMPARE(PdfText::pageCount(fromPreview), printedPages);
        const PdfText first = PdfText::of(printed);
        const PdfText second = PdfText::of(fromPreview);
        QVERIFY2(first.read && second.read, qPrintable(first.error + second.error));
        QCOMPARE(second.pages, first.pages);
        // A page that runs beyond the sheet loses its footer as Print loses it; the preview shows the same.
        QVERIFY(PdfText::lines(second.pages.value(0))
                    .contains(longBodies ? QStringLiteral("Section 1, line 1.") : QStringLiteral("Lumivane p.3")));
        QCOMPARE(r.ui.printerDialogs, 1); // the preview asks for no printer of its own
        QVERIFY(r.ui.messages.isEmpty());
    }

    void aPreviewNotPrintedFromPrintsNothing()
    {
        Reader r(previewRows(false), 2);
        Printing printing;
        OutputTools tools(r.room(), printing);
        QVERIFY(r.start());
        const QString pdf = r.home.filePath(QStringLiteral("never.pdf"));
        r.ui.printerOutputFile = pdf;
        r.item("mnuFile_5")->trigger();
        QCOMPARE(r.ui.printPreviews, 1);
        QCOMPARE(r.ui.previewPageCount, 1);
        QVERIFY(!QFileInfo::exists(pdf));
        QCOMPARE(r.ui.printerDialogs, 0);
    }

    // The program's own preview dialog opens with the sheet fitted to its width, its Fit width item on.
    void thePreviewOpensFittedToTheSheetsWidth()
    {
        QtUiServices ui;
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QDir(QDir::tempPath()).filePath(QStringLiteral("never-printed.pdf")));
        QPrintPreviewWidget::ZoomMode mode = QPrintPreviewWidget::CustomZoom;
        bool fitWidthChecked = false;
        double sheetShare = 0; // of the view's width that the sheet takes
        // Looked at once the dialog's own loop runs, then closed.
        QMetaObject::invokeMethod(
            this,
            [&] {
                auto *dialog = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget());
                QVERIFY(dialog);
                auto *preview = dialog->findChild<QPrintPreviewWidget *>();
                QVERIFY(preview);
                mode = preview->zoomMode();
                const auto *fitWidth = dialog->findChild<QAction *>(QStringLiteral("fitWidthAction"));
                fitWidthChecked = fitWidth && fitWidth->isChecked();
                const double sheetWidth = printer.pageLayout().fullRectPixels(preview->logicalDpiX()).width();
                sheetShare = sheetWidth * preview->zoomFactor() / preview->width();
                dialog->reject();
            },
            Qt::QueuedConnection);
        const bool printed = ui.showPrintPreview(printer, [](QPrinter &target) {
            QPainter painter(&target);
            painter.drawText(100, 100, QStringLiteral("Section 1 text."));
        });
        QVERIFY(!printed);
        QCOMPARE(mode, QPrintPreviewWidget::FitToWidth);
        QVERIFY(fitWidthChecked);
        // The sheet is nearly as wide as the view, its margins and the scroll bar aside.
        QVERIFY2(sheetShare > 0.8 && sheetShare <= 1.0, qPrintable(QString::number(sheetShare)));
    }
};

QTEST_MAIN(TestPrintPreview)
#include "test_printpreview.moc"
