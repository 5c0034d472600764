#pragma once

#include "common/ui.h"

#include <QList>
#include <deque>
#include <functional>
#include <optional>

// Scripted UI services: every message is recorded, answers come from a queue (Yes when it runs dry),
// and the date is whatever the test says.
class FakeUi : public UiServices
{
public:
    MessageAnswer showMessage(const Message &message) override;
    void beep() override { ++beeps; }
    void setBusy(bool busy) override;
    QDate today() const override { return date; }
    QString askSaveFileName(const SaveFileRequest &request) override;
    QString askOpenFileName(const SaveFileRequest &request) override;
    bool askPrinter(QPrinter &printer) override;
    std::optional<FontChoice> askFont(const FontChoice &initial) override;
    std::optional<QColor> askColor(const QColor &initial) override;
    // Renders the preview as the preview dialog does, counting its pages; with previewPrints, prints
    // from it as its Print button does, to printerOutputFile when that is set.
    bool showPrintPreview(QPrinter &printer, const std::function<void(QPrinter &)> &paint) override;

    // Answers for the next Yes/No questions, in order.
    void queueAnswer(MessageAnswer answer) { m_answers.push_back(answer); }
    QStringList texts() const;
    void clear() { messages.clear(); beeps = 0; }

    // Scripted dialogs: each queue gives the next answer; an empty queue means Cancel.
    std::deque<QString> saveFileNames;          // an empty text is Cancel too
    std::deque<QString> openFileNames;          // the same for the open dialog
    std::deque<int> printerCopies;              // copies chosen; 0 is Cancel
    QString printerOutputFile;                  // when set, the printer prints to this PDF file
    std::deque<std::optional<FontChoice>> fonts;
    std::deque<std::optional<QColor>> colors;
    QList<SaveFileRequest> saveRequests;
    QList<SaveFileRequest> openRequests;
    QList<FontChoice> fontRequests;
    QList<QColor> colorRequests;
    int printerDialogs = 0;
    QList<int> printerCopiesOffered; // what each printer dialog opened with
    int printPreviews = 0;
    int previewPageCount = -1;   // pages the latest preview showed
    bool previewPrints = false;
    // Run while a Yes/No question is up, before it is answered: what the reader does meanwhile.
    std::function<void()> onQuestion;

    QList<Message> messages;
    int beeps = 0;
    int busyDepth = 0;
    int busyCalls = 0;
    QDate date = QDate(2026, 12, 22);

private:
    std::deque<MessageAnswer> m_answers;
};
