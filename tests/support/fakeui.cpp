/*
 * Answers the program's dialogs from scripted queues and records what was asked, so a test can run
 * code that talks to the reader with nobody there to click. The ask calls log or count the request
 * before they look at their queue, so one that ends in Cancel is on record too. Scripted answers
 * are used once, in the order they were pushed.
 */
#include "support/fakeui.h"

#include <QPrintPreviewWidget>
#include <QPrinter>

MessageAnswer FakeUi::showMessage(const Message &message)
{
    messages.append(message);
    // Ok messages leave the answer queue alone, so a notice shown between two questions doesn't
    // shift their answers.
    if (message.buttons == MessageButtons::Ok)
        return MessageAnswer::Ok;
    // Runs before the queue is read, so the callback can still queue the answer to this very
    // question.
    if (onQuestion)
        onQuestion();
    if (m_answers.empty())
        return MessageAnswer::Yes;
    const MessageAnswer answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

void FakeUi::setBusy(bool busy)
{
    ++busyCalls;
    busyDepth += busy ? 1 : -1;
}

QStringList FakeUi::texts() const
{
    QStringList all;
    for (const Message &m : messages)
        all.append(m.text);
    return all;
}

QString FakeUi::askOpenFileName(const SaveFileRequest &request)
{
    openRequests.append(request);
    if (openFileNames.empty())
        return {};
    const QString path = openFileNames.front();
    openFileNames.pop_front();
    return path;
}

QString FakeUi::askSaveFileName(const SaveFileRequest &request)
{
    saveRequests.append(request);
    if (saveFileNames.empty())
        return {};
    const QString path = saveFileNames.front();
    saveFileNames.pop_front();
    return path;
}

bool FakeUi::askPrinter(QPrinter &printer)
{
    ++printerDialogs;
    printerCopiesOffered.push_back(printer.copyCount());
    // With 2 and 0 queued, the first dialog sets two copies and returns true, and the second uses
    // up the 0 and returns false. The inner check is there because pop_front on an empty deque is
    // undefined.
    if (printerCopies.empty() || printerCopies.front() <= 0) {
        if (!printerCopies.empty())
            printerCopies.pop_front();
        return false;
    }
    printer.setCopyCount(printerCopies.front());
    printerCopies.pop_front();
    if (!printerOutputFile.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printerOutputFile);
    }
    return true;
}

std::optional<FontChoice> FakeUi::askFont(const FontChoice &initial)
{
    fontRequests.append(initial);
    if (fonts.empty())
        return std::nullopt;
    const std::optional<FontChoice> chosen = fonts.front();
    fonts.pop_front();
    return chosen;
}

std::optional<QColor> FakeUi::askColor(const QColor &initial)
{
    colorRequests.append(initial);
    if (colors.empty())
        return std::nullopt;
    const std::optional<QColor> chosen = colors.front();
    colors.pop_front();
    return chosen;
}

bool FakeUi::showPrintPreview(QPrinter &printer, const std::function<void(QPrinter &)> &paint)
{
    ++printPreviews;
    QPrintPreviewWidget preview(&printer);
    // Capturing paint by reference holds because the preview is a local and is gone before the
    // caller's function is.
    QObject::connect(&preview, &QPrintPreviewWidget::paintRequested, &preview, [&paint](QPrinter *target) { paint(*target); });
    preview.updatePreview();
    previewPageCount = preview.pageCount();
    if (!previewPrints)
        return false;
    // The output has to be switched before print(), which sends the pages to this same printer.
    if (!printerOutputFile.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printerOutputFile);
    }
    preview.print();
    return true;
}
