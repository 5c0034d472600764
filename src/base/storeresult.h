#pragma once

#include <QString>

// What a store operation reports: nothing when it worked, otherwise a sentence a reader can follow.
class StoreResult
{
public:
    StoreResult() = default;
    static StoreResult failure(QString message) { return StoreResult(std::move(message)); }

    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }
    const QString &message() const { return m_message; }

private:
    explicit StoreResult(QString message) : m_failed(true), m_message(std::move(message)) {}

    bool m_failed = false;
    QString m_message;
};
