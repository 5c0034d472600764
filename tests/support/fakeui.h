#pragma once

#include "app/ui.h"

#include <QList>
#include <deque>

// Scripted UI services: every message is recorded, answers come from a queue (Yes when it runs dry),
// and the date is whatever the test says.
class FakeUi : public UiServices
{
public:
    MessageAnswer showMessage(const Message &message) override;
    void beep() override { ++beeps; }
    void setBusy(bool busy) override;
    QDate today() const override { return date; }

    // Answers for the next Yes/No questions, in order.
    void queueAnswer(MessageAnswer answer) { m_answers.push_back(answer); }
    QStringList texts() const;
    void clear() { messages.clear(); beeps = 0; }

    QList<Message> messages;
    int beeps = 0;
    int busyDepth = 0;
    int busyCalls = 0;
    QDate date = QDate(2026, 12, 22);

private:
    std::deque<MessageAnswer> m_answers;
};
