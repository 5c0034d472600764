#pragma once

#include <QString>

namespace Sentence {

// A message that says what failed and why, as one sentence: "The file %1 could not be written" with
// "No space left on device" reads "The file %1 could not be written: No space left on device." A cause
// that is a sentence of its own (it ends in a full stop, "?" or "!") keeps its own end, so that the
// message never ends in "..". Without a cause the sentence simply ends.
inline QString withCause(const QString &sentence, const QString &cause)
{
    const QString why = cause.trimmed();
    if (why.isEmpty())
        return sentence + u'.';
    const QChar last = why.back();
    const bool ended = last == u'.' || last == u'?' || last == u'!' || last == u'\u2026';
    return sentence + QStringLiteral(": ") + why + (ended ? QString() : QStringLiteral("."));
}

} // namespace Sentence
