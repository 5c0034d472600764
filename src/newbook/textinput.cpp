/*
 * Decodes outside text and resolves character entities for the readers. Decoding tries the whole
 * input at once and goes through it line by line only after a failure, to name the line at fault.
 * Named entities are found by binary search in a fixed table whose order is checked at compile
 * time; numeric ones are computed from their digits.
 */
#include "textinput.h"

#include <QStringDecoder>

#include <algorithm>
#include <iterator>

namespace TextInput {
namespace {

// The name stands without its '&' and ';', and the character is a whole code point.
struct Entity
{
    const char *name;
    char32_t character;
};

// The entities books are written with; a book needing another gets its name kept as written. Sorted by name.
constexpr Entity entities[] = {
    {"AElig", 0xC6},   {"Aacute", 0xC1},  {"Agrave", 0xC0},  {"Auml", 0xC4},    {"Ccedil", 0xC7},  {"Eacute", 0xC9},
    {"Egrave", 0xC8},  {"Iacute", 0xCD},  {"Ntilde", 0xD1},  {"OElig", 0x152},  {"Oacute", 0xD3},  {"Ouml", 0xD6},
    {"Uacute", 0xDA},  {"Uuml", 0xDC},    {"aacute", 0xE1},  {"acirc", 0xE2},   {"aelig", 0xE6},   {"agrave", 0xE0},
    {"amp", 0x26},     {"apos", 0x27},    {"auml", 0xE4},    {"bdquo", 0x201E}, {"bull", 0x2022},  {"ccedil", 0xE7},
    {"cent", 0xA2},    {"copy", 0xA9},    {"dagger", 0x2020}, {"deg", 0xB0},    {"eacute", 0xE9},  {"ecirc", 0xEA},
    {"egrave", 0xE8},  {"emsp", 0x2003},  {"ensp", 0x2002},  {"euml", 0xEB},    {"euro", 0x20AC},  {"frac12", 0xBD},
    {"gt", 0x3E},      {"hellip", 0x2026}, {"iacute", 0xED}, {"icirc", 0xEE},   {"iexcl", 0xA1},   {"iquest", 0xBF},
    {"iuml", 0xEF},    {"laquo", 0xAB},   {"ldquo", 0x201C}, {"lsaquo", 0x2039}, {"lsquo", 0x2018}, {"lt", 0x3C},
    {"mdash", 0x2014}, {"middot", 0xB7},  {"nbsp", 0xA0},    {"ndash", 0x2013}, {"ntilde", 0xF1},  {"oacute", 0xF3},
    {"ocirc", 0xF4},   {"oelig", 0x153},  {"ouml", 0xF6},    {"para", 0xB6},    {"pound", 0xA3},   {"quot", 0x22},
    {"raquo", 0xBB},   {"rdquo", 0x201D}, {"reg", 0xAE},     {"rsaquo", 0x203A}, {"rsquo", 0x2019}, {"sbquo", 0x201A},
    {"sect", 0xA7},    {"shy", 0xAD},     {"szlig", 0xDF},   {"thinsp", 0x2009}, {"times", 0xD7},  {"trade", 0x2122},
    {"uacute", 0xFA},  {"ucirc", 0xFB},   {"uuml", 0xFC},    {"yen", 0xA5},     {"zwj", 0x200D},   {"zwnj", 0x200C},
};

// Compares byte by byte, so capitals sort before small letters ("Uuml" before "aacute") and a name
// comes before any longer one that begins with it. It has to agree with the comparison
// namedEntity() searches by.
constexpr bool nameBefore(const char *a, const char *b)
{
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return static_cast<unsigned char>(*a) < static_cast<unsigned char>(*b);
}

// The order must be strict, so a name entered twice fails the build as well.
constexpr bool sortedByName()
{
    for (std::size_t i = 1; i < std::size(entities); ++i) {
        if (!nameBefore(entities[i - 1].name, entities[i].name))
            return false;
    }
    return true;
}
static_assert(sortedByName(), "the entity table is searched by halves");

// A code point above 0xFFFF, which a numeric entity can give, becomes two QChars.
QString fromCodePoint(char32_t character)
{
    return QString::fromUcs4(&character, 1);
}

} // namespace

StoreResult decodeUtf8(const QByteArray &bytes, QString *text)
{
    QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF"))
        view = view.sliced(3);
    // Stateless makes a sequence cut off at the end of the input an error instead of a state kept
    // for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    *text = decoder.decode(view);
    // The decoding runs as its result is assigned above, so hasError() means something only from
    // here on.
    if (!decoder.hasError() && !view.contains('\0'))
        return {};
    // The caller is not left with half-decoded text.
    text->clear();
    // UTF-8 resynchronises at every line end, so decoding line by line finds the line at fault.
    qsizetype lineStart = 0;
    for (int line = 1;; ++line) {
        qsizetype end = view.indexOf('\n', lineStart);
        const QByteArrayView bytesOfLine = view.sliced(lineStart, (end < 0 ? view.size() : end) - lineStart);
        if (bytesOfLine.contains('\0'))
            return StoreResult::failure(QStringLiteral("its line %1 holds a NUL byte, which a text file never holds").arg(line));
        QStringDecoder lineDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // Held as a QString and not as auto, since decode() gives a proxy that decodes only when
        // converted.
        const QString decodedLine = lineDecoder.decode(bytesOfLine);
        if (lineDecoder.hasError())
            return StoreResult::failure(QStringLiteral("its line %1 is not valid UTF-8").arg(line));
        if (end < 0)
            break;
        lineStart = end + 1;
    }
    return StoreResult::failure(QStringLiteral("it is not valid UTF-8"));
}

QString namedEntity(QStringView name)
{
    const auto found = std::lower_bound(std::begin(entities), std::end(entities), name,
                                        [](const Entity &entity, QStringView key) {
                                            return QLatin1StringView(entity.name) < key;
                                        });
    // The search gives the first name not before the key, which need not be the key: "amq" lands
    // on "apos" and yields a null string.
    if (found == std::end(entities) || QLatin1StringView(found->name) != name)
        return {};
    return fromCodePoint(found->character);
}

QString entityText(QStringView entity)
{
    if (entity.size() < 3 || entity.front() != u'&' || entity.back() != u';')
        return entity.toString();
    const QStringView inner = entity.mid(1, entity.size() - 2);
    if (inner.startsWith(u'#')) {
        bool ok = false;
        const bool hex = inner.size() > 1 && (inner.at(1) == u'x' || inner.at(1) == u'X');
        const uint value = inner.mid(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
        // "&#8212;" and "&#x2014;" both give 0x2014. No digits, a number too large for uint, zero,
        // a surrogate or a value past Unicode's end gives the replacement character.
        if (!ok || value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return QString(QChar::ReplacementCharacter);
        return fromCodePoint(char32_t(value));
    }
    const QString named = namedEntity(inner);
    // An unknown name stays in the text as written, with its '&' and ';'.
    return named.isNull() ? entity.toString() : named;
}

} // namespace TextInput
