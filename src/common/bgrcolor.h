#pragma once

#include <QColor>

// Stored colours are 0x00BBGGRR values (red in the low byte), as the settings have always kept them.
namespace BgrColor {

inline QColor toColor(qint32 value)
{
    const auto v = static_cast<quint32>(value);
    return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>((v >> 16) & 0xFF));
}

inline qint32 fromColor(const QColor &colour)
{
    return static_cast<qint32>(static_cast<quint32>(colour.red()) | (static_cast<quint32>(colour.green()) << 8)
                               | (static_cast<quint32>(colour.blue()) << 16));
}

} // namespace BgrColor
