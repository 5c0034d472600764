#pragma once

#include "common/ui.h"

#include <QWidget>

// The UI services of the running program: Qt's message boxes, the system beep, the wait cursor, the clock.
class QtUiServices : public UiServices
{
public:
    MessageAnswer showMessage(const Message &message) override;
    void beep() override;
    void setBusy(bool busy) override;
    QDate today() const override;
    QString askSaveFileName(const SaveFileRequest &request) override;
    QString askOpenFileName(const SaveFileRequest &request) override;
    bool askPrinter(QPrinter &printer) override;
    std::optional<FontChoice> askFont(const FontChoice &initial) override;
    std::optional<QColor> askColor(const QColor &initial) override;
    bool showPrintPreview(QPrinter &printer, const std::function<void(QPrinter &)> &paint) override;

private:
    int m_busyDepth = 0;
};
