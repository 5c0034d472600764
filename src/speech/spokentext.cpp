/*
 * Turns page text into what an engine is given to say. sentences() cuts the text into spans that
 * still point into it, so a spoken sentence can be found on the page; forSpeech() then rewords one
 * sentence, and withWordMarks() wraps text in SSML whose marks carry offsets. The offsets count in
 * the text passed to withWordMarks(), which differs from the page once forSpeech() has changed it.
 * The functions keep no state between calls.
 */
#include "speech/spokentext.h"

#include "store/romannumeral.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <QXmlStreamWriter>

#include <algorithm>

namespace SpokenText {

namespace {

bool holdsWordCharacter(QStringView text)
{
    for (const QChar c : text) {
        if (c.isLetterOrNumber())
            return true;
    }
    return false;
}

// The start of the word that holds `offset`, or `offset` itself between words.
int wordStart(const QString &text, int offset)
{
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, text);
    words.setPosition(offset);
    if (words.isAtBoundary())
        return offset;
    const qsizetype before = words.toPreviousBoundary();
    return before < 0 ? offset : static_cast<int>(before);
}

// A run of blanks alone shrinks to length 0, and holdsWordCharacter() then turns it down.
Span trimmed(const QString &text, int start, int end)
{
    while (start < end && text.at(start).isSpace())
        ++start;
    while (end > start && text.at(end - 1).isSpace())
        --end;
    return {start, end - start};
}

// Indexed by the number itself. The empty entries keep the places aligned: 0 is not said, and in
// the next table 0 and 1 are covered by the words below twenty.
const char *const units[] = {"",        "one",     "two",       "three",    "four",    "five",    "six",
                             "seven",   "eight",   "nine",      "ten",      "eleven",  "twelve",  "thirteen",
                             "fourteen", "fifteen", "sixteen",  "seventeen", "eighteen", "nineteen"};
const char *const tens[] = {"", "", "twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"};

// For 1 to 99: 84 gives "eighty" from 84 / 10 and "four" from 84 % 10, while 80 gets no hyphen.
QString belowHundred(int n)
{
    if (n < 20)
        return QLatin1String(units[n]);
    QString words = QLatin1String(tens[n / 10]);
    if (n % 10)
        words += QLatin1Char('-') + QLatin1String(units[n % 10]);
    return words;
}

} // namespace

// In "One two. Three." from 5, the first start moves back to 4, the "t" of "two", and the next
// boundary is 9. That gives {4, 4} for "two." and then {9, 6} for "Three.".
std::vector<Span> sentences(const QString &text, int from)
{
    std::vector<Span> found;
    const int size = static_cast<int>(text.size());
    // A position outside the text is brought to its nearest end; at the very end nothing is left
    // to read.
    from = std::clamp(from, 0, size);
    if (from == size)
        return found;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Sentence, text);
    // The finder starts from the position asked for, while the first span starts at its word.
    // Later spans run from boundary to boundary, and toNextBoundary() gives -1 after the last.
    finder.setPosition(from);
    int start = wordStart(text, from);
    qsizetype next = finder.toNextBoundary();
    while (next >= 0 && start < size) {
        const Span span = trimmed(text, start, static_cast<int>(next));
        if (holdsWordCharacter(QStringView(text).mid(span.start, span.length)))
            found.push_back(span);
        start = static_cast<int>(next);
        next = finder.toNextBoundary();
    }
    return found;
}

std::optional<int> romanValue(const QString &numeral)
{
    return RomanNumeral::toNumber(numeral);
}

QString cardinalWords(int n)
{
    // Numbers outside the range are given in digits, which also keeps the table lookups within
    // bounds.
    if (n < 1 || n > 3999)
        return QString::number(n);
    QStringList parts;
    if (n >= 1000)
        parts << QLatin1String(units[n / 1000]) + QLatin1String(" thousand");
    // For 1184, 1184 % 1000 / 100 is 1, and the whole becomes "one thousand one hundred and
    // eighty-four".
    if (n % 1000 >= 100)
        parts << QLatin1String(units[n % 1000 / 100]) + QLatin1String(" hundred");
    if (const int rest = n % 100) {
        // "one hundred and twelve", as it is said in the books' English.
        if (!parts.isEmpty())
            parts << QStringLiteral("and");
        parts << belowHundred(rest);
    }
    return parts.join(QLatin1Char(' '));
}

QString sectionAnnouncement(const QVariant &roman)
{
    const QString numeral = roman.isValid() ? roman.toString().trimmed() : QString();
    if (numeral.isEmpty())
        return {};
    if (const std::optional<int> value = romanValue(numeral))
        return QLatin1String("Section ") + cardinalWords(*value) + QLatin1Char('.');
    // The full stop lets the engine end the announcement as a sentence; text that already ends as
    // one gets no second mark.
    const bool endsSentence = numeral.endsWith(QLatin1Char('.')) || numeral.endsWith(QLatin1Char('!'))
                              || numeral.endsWith(QLatin1Char('?'));
    return endsSentence ? numeral : numeral + QLatin1Char('.');
}

QString forSpeech(const QString &sentence)
{
    // The third group is the numeral alone, so the counting word and its plural stay as written.
    // Ignoring case lets "part did" match too, since those are all numeral letters; romanValue()
    // then turns it down.
    static const QRegularExpression counted(
        QStringLiteral("\\b(section|chapter|part|book|psalm|volume|canto|verse)(s?\\s+)([IVXLCDM]+)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    // Blanks are joined before matching, because the match positions count in this string.
    const QString spoken = sentence.simplified();
    QString result;
    qsizetype last = 0;
    for (QRegularExpressionMatchIterator it = counted.globalMatch(spoken); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const std::optional<int> value = romanValue(match.captured(3));
        // Skipping leaves `last` where it was, so the text passed over is copied with the next
        // piece.
        if (!value)
            continue;
        result += QStringView(spoken).mid(last, match.capturedStart(3) - last);
        result += cardinalWords(*value);
        last = match.capturedEnd(3);
    }
    result += QStringView(spoken).mid(last);
    return result;
}

QString withWordMarks(const QString &text)
{
    QString clean = text;
    // Characters XML cannot hold would make the engine refuse the whole text.
    for (QChar &c : clean) {
        // One character replaces one character, so the offsets in the marks still hold for `text`.
        // Line ends become blanks too.
        if (c.unicode() < 0x20 || c.unicode() == 0xFFFE || c.unicode() == 0xFFFF)
            c = QLatin1Char(' ');
    }
    QString ssml;
    QXmlStreamWriter writer(&ssml);
    writer.writeStartElement(QStringLiteral("speak"));
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, clean);
    qsizetype written = 0;
    for (qsizetype at = 0; at >= 0 && at < clean.size(); at = words.toNextBoundary()) {
        // Boundaries also fall at the ends of words. "Hi all" has them at 0, 2 and 3, and only 0
        // and 3 start a word, giving marks "0" and "3" with "Hi " between them.
        if (!(words.boundaryReasons() & QTextBoundaryFinder::StartOfItem))
            continue;
        // The writer escapes characters such as "&" and "<", so page text cannot break the markup.
        writer.writeCharacters(clean.mid(written, at - written));
        writer.writeEmptyElement(QStringLiteral("mark"));
        writer.writeAttribute(QStringLiteral("name"), QString::number(at));
        written = at;
    }
    writer.writeCharacters(clean.mid(written));
    writer.writeEndElement();
    return ssml;
}

} // namespace SpokenText
