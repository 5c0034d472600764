#include "support/fakeui.h"

MessageAnswer FakeUi::showMessage(const Message &message)
{
    messages.append(message);
    if (message.buttons == MessageButtons::Ok)
        return MessageAnswer::Ok;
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
