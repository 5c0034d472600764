#pragma once

#include "common/ui.h"

// UI services that never wait for a person: every question is answered No, every dialog is
// cancelled, and the messages are only counted, so a timed action is never held up by a box.
class SilentUi : public UiServices
{
public:
    MessageAnswer showMessage(const Message &message) override;
    void beep() override {}
    void setBusy(bool) override {}
    QDate today() const override;
    QString askSaveFileName(const SaveFileRequest &) override { return {}; }
    QString askOpenFileName(const SaveFileRequest &) override { return {}; }
    bool askPrinter(QPrinter &) override { return false; }
    std::optional<FontChoice> askFont(const FontChoice &) override { return std::nullopt; }
    std::optional<QColor> askColor(const QColor &) override { return std::nullopt; }

    int messages = 0;
};
