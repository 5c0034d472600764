#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <QStringView>

// Decodes the UTF-8 `bytes` into `buffer` after its first `kept` characters, growing the buffer as it
// must, and gives the text decoded so far: a walk over thousands of texts reuses one buffer.
inline QStringView decodedInto(QString &buffer, QByteArrayView bytes, qsizetype kept = 0)
{
    if (buffer.size() < kept + bytes.size())
        buffer.resize(kept + bytes.size());
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QChar *end = decoder.appendToBuffer(buffer.data() + kept, bytes);
    return QStringView(buffer.constData(), end - buffer.constData());
}
