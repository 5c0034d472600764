/*
 * Turns bytes into text by one of two routes. Code page 1252, or 0 for none named, goes through a
 * table here that has a character for each byte; another number becomes a converter name such as
 * "windows-1251" for QStringDecoder, which may be missing or may reject the bytes.
 */
#include "import/codepagetext.h"

#include <QStringDecoder>

#include <array>

namespace {

// Bytes 0x80 to 0x9F of code page 1252; every other byte is the Latin-1 character of the same number.
constexpr std::array<char16_t, 32> windows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString decodeWindows1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char byte : bytes) {
        // A plain char may be signed, so without the cast 0x80 could be negative and miss the
        // range; as 128 it takes entry 0, U+20AC.
        const auto value = static_cast<unsigned char>(byte);
        *out++ = (value >= 0x80 && value <= 0x9F) ? QChar(windows1252High[value - 0x80]) : QChar(value);
    }
    return text;
}

} // namespace

std::optional<QString> CodePageText::decode(QByteArrayView bytes, int codePage)
{
    if (codePage == 0 || codePage == westernEuropean)
        return decodeWindows1252(bytes);
    const QByteArray name = "windows-" + QByteArray::number(codePage);
    QStringDecoder decoder(name.constData());
    if (!decoder.isValid())
        return std::nullopt;
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}
