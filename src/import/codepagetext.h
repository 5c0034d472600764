#pragma once

#include <QByteArrayView>
#include <QString>
#include <optional>

// Jet 3 files hold their text one byte a character, in the Windows code page of the machine that wrote them.
namespace CodePageText {

// The code page the earlier edition was written in; also taken when a file names none.
inline constexpr int westernEuropean = 1252;

// Decodes `bytes` from the Windows code page `codePage`. Code page 1252 is decoded here, every byte to the
// character Windows gives it (the five bytes it leaves undefined become U+0081, U+008D, U+008F, U+0090 and
// U+009D), so that no text is lost whatever the system offers. Other code pages use the system's
// converters; without one there is no result.
std::optional<QString> decode(QByteArrayView bytes, int codePage);

}
