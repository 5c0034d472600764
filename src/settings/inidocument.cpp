/*
 * Keeps a settings file as a list of lines, so that changing one value leaves the rest of the file
 * as it was. fromBytes() splits the bytes and parseLine() marks each line as a group header, an
 * entry or other text, storing its original bytes and line end beside the parsed parts. value()
 * and setValue() walk that list, tracking the current group, and toBytes() joins the stored bytes
 * again. Values pass through encodeValue() on the way in and decodeValue() on the way out, and
 * those two must stay in step.
 */
#include "settings/inidocument.h"

namespace {

const QByteArray byteOrderMark("\xEF\xBB\xBF");

// Group and key names match whatever their letter case, in reading and in writing.
bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool isControl(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7F;
}

bool needsQuotes(const QString &value)
{
    if (value.isEmpty())
        return false;
    // Reading trims blanks around an unquoted value and ends it at a ";".
    if (value.front().isSpace() || value.back().isSpace())
        return true;
    for (QChar c : value) {
        if (c == u'"' || c == u';' || c == u'\\' || isControl(c))
            return true;
    }
    return false;
}

int hexDigit(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

// Reads from just after the opening quote to the next unescaped one; text after the closing quote
// is ignored. A backslash at the very end stands for itself.
QString decodeQuoted(const QString &text, qsizetype from)
{
    QString result;
    for (qsizetype i = from; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'"')
            return result;
        if (c != u'\\' || i + 1 == text.size()) {
            result.append(c);
            continue;
        }
        const QChar next = text.at(++i);
        switch (next.unicode()) {
        case u'\\': result.append(u'\\'); break;
        case u'"': result.append(u'"'); break;
        case u'n': result.append(u'\n'); break;
        case u'r': result.append(u'\r'); break;
        case u't': result.append(u'\t'); break;
        case u'x': {
            // i is at the "x", so the two digits are at i + 1 and i + 2: \x41 gives 4 * 16 + 1 =
            // 65, "A". With fewer than two hex digits the backslash and "x" are kept as text.
            const int high = i + 1 < text.size() ? hexDigit(text.at(i + 1)) : -1;
            const int low = i + 2 < text.size() ? hexDigit(text.at(i + 2)) : -1;
            if (high >= 0 && low >= 0) {
                result.append(QChar(char16_t(high * 16 + low)));
                i += 2;
            } else {
                result.append(u'\\').append(next);
            }
            break;
        }
        default:
            // A hand-written backslash that starts no escape is taken as it stands.
            result.append(u'\\').append(next);
        }
    }
    // An unclosed quote keeps everything up to the line end rather than losing the value.
    return result;
}

} // namespace

IniDocument IniDocument::fromBytes(const QByteArray &bytes)
{
    IniDocument document;
    QByteArray rest = bytes;
    if (rest.startsWith(byteOrderMark)) {
        document.m_byteOrderMark = true;
        rest.remove(0, byteOrderMark.size());
    }
    bool lineEndSeen = false;
    qsizetype start = 0;
    while (start < rest.size()) {
        const qsizetype newline = rest.indexOf('\n', start);
        if (newline < 0) {
            // A last line without a newline is stored with an empty end, so toBytes() adds none.
            document.m_lines.append(parseLine(rest.mid(start), QByteArray()));
            break;
        }
        QByteArray text = rest.mid(start, newline - start);
        QByteArray end("\n");
        if (text.endsWith('\r')) {
            text.chop(1);
            end = "\r\n";
        }
        if (!lineEndSeen) {
            // The first line end found becomes the one for new lines; existing lines keep their
            // own, even in a mixed file.
            document.m_lineEnd = end;
            lineEndSeen = true;
        }
        document.m_lines.append(parseLine(std::move(text), std::move(end)));
        start = newline + 1;
    }
    return document;
}

QByteArray IniDocument::toBytes() const
{
    QByteArray bytes;
    if (m_byteOrderMark)
        bytes.append(byteOrderMark);
    for (const Line &line : m_lines)
        bytes.append(line.text).append(line.end);
    return bytes;
}

std::optional<QString> IniDocument::value(const QString &group, const QString &key) const
{
    QString current;
    for (const Line &line : m_lines) {
        if (line.kind == Kind::Group)
            current = line.name;
        else if (line.kind == Kind::Entry && sameName(current, group) && sameName(line.name, key))
            return decodeValue(line.rawValue);
    }
    return std::nullopt;
}

// Replaces the first matching entry, the one value() reads, and removes later duplicates. Without
// a match the key is added to the group, and without the group a new one is added at the end.
void IniDocument::setValue(const QString &group, const QString &key, const QString &value)
{
    QString current;
    bool replaced = false;
    qsizetype insertAt = -1; // after the last entry or header of the group's last occurrence
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        Line &line = m_lines[i];
        if (line.kind == Kind::Group) {
            current = line.name;
            if (sameName(current, group))
                insertAt = i + 1;
            continue;
        }
        if (line.kind != Kind::Entry || !sameName(current, group))
            continue;
        // Blank lines and comments do not move insertAt: with "[A]", "x=1", a blank line and
        // "[B]", a new key for A goes in at index 2, right below "x=1".
        insertAt = i + 1;
        if (!sameName(line.name, key))
            continue;
        if (!replaced) {
            line = entryLine(key, value, line.end);
            replaced = true;
        } else {
            // Stepping i back makes the loop visit the line that moves into the gap. insertAt is
            // then out of date, but it is not used once an entry was replaced.
            m_lines.removeAt(i--);
        }
    }
    if (replaced)
        return;
    if (insertAt < 0 && group.isEmpty())
        insertAt = 0; // keys before the first header belong to the unnamed group
    if (insertAt >= 0) {
        insertLine(insertAt, entryLine(key, value, m_lineEnd));
        return;
    }
    // Sets the new group apart with a blank line, unless the file is empty or already ends in one.
    if (!m_lines.isEmpty() && !QString::fromUtf8(m_lines.last().text).trimmed().isEmpty())
        insertLine(m_lines.size(), Line{QByteArray(), m_lineEnd, Kind::Other, QString(), QString()});
    insertLine(m_lines.size(), parseLine(QStringLiteral("[%1]").arg(group).toUtf8(), m_lineEnd));
    insertLine(m_lines.size(), entryLine(key, value, m_lineEnd));
}

bool IniDocument::isValidGroupName(const QString &name)
{
    // A "]" would end the header early in parseLine(), and a line break would split it. The empty
    // name passes, as it means the unnamed group.
    return name == name.trimmed() && !name.contains(u']') && !name.contains(u'\n') && !name.contains(u'\r');
}

bool IniDocument::isValidKeyName(const QString &name)
{
    if (name.isEmpty() || name != name.trimmed())
        return false;
    if (name.contains(u'=') || name.contains(u'\n') || name.contains(u'\r'))
        return false;
    // parseLine() would take a line starting with one of these for a comment or a header, so the
    // key could not be read back.
    const QChar first = name.front();
    return first != u';' && first != u'#' && first != u'[';
}

QString IniDocument::encodeValue(const QString &value)
{
    if (!needsQuotes(value))
        return value;
    QString text(u'"');
    for (QChar c : value) {
        switch (c.unicode()) {
        case u'\\': text.append(u"\\\\"); break;
        case u'"': text.append(u"\\\""); break;
        // Line breaks are escaped because an entry must stay on one line.
        case u'\n': text.append(u"\\n"); break;
        case u'\r': text.append(u"\\r"); break;
        case u'\t': text.append(u"\\t"); break;
        default:
            // Control characters are at most 0x7F, so two hex digits are enough: 0x07 becomes
            // \x07.
            if (isControl(c))
                text.append(QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QChar(u'0')));
            else
                text.append(c);
        }
    }
    text.append(u'"');
    return text;
}

// A value whose first non-blank character is a quote is unescaped; any other is cut at the first
// ";" and trimmed, so "12 ; size" gives "12".
QString IniDocument::decodeValue(const QString &text)
{
    qsizetype start = 0;
    while (start < text.size() && text.at(start).isSpace())
        ++start;
    if (start < text.size() && text.at(start) == u'"')
        return decodeQuoted(text, start + 1);
    const QString value = text.trimmed();
    const qsizetype comment = value.indexOf(u';');
    return comment < 0 ? value : value.left(comment).trimmed();
}

IniDocument::Line IniDocument::parseLine(QByteArray text, QByteArray end)
{
    Line line{std::move(text), std::move(end), Kind::Other, QString(), QString()};
    // Decoding serves only to find the parts; line.text keeps the bytes that are written back.
    const QString decoded = QString::fromUtf8(line.text);
    const QString trimmed = decoded.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(u';') || trimmed.startsWith(u'#'))
        return line;
    if (trimmed.startsWith(u'[')) {
        const qsizetype close = trimmed.indexOf(u']');
        // A "[" without a "]" leaves the line as other text, so it starts no group.
        if (close > 0) {
            line.kind = Kind::Group;
            line.name = trimmed.mid(1, close - 1).trimmed();
        }
        return line;
    }
    // The first "=" divides the line: "a=b=c" has the key "a" and the raw value "b=c".
    const qsizetype equals = decoded.indexOf(u'=');
    if (equals < 0)
        return line;
    const QString key = decoded.left(equals).trimmed();
    if (key.isEmpty())
        return line;
    line.kind = Kind::Entry;
    line.name = key;
    line.rawValue = decoded.mid(equals + 1);
    return line;
}

IniDocument::Line IniDocument::entryLine(const QString &key, const QString &value, const QByteArray &end)
{
    // Parsing the finished text keeps the stored name and raw value in agreement with the bytes.
    return parseLine((key + u'=' + encodeValue(value)).toUtf8(), end);
}

void IniDocument::insertLine(qsizetype index, Line line)
{
    // A last line without a line end would otherwise run into the new one.
    if (index == m_lines.size() && !m_lines.isEmpty() && m_lines.last().end.isEmpty())
        m_lines.last().end = m_lineEnd;
    m_lines.insert(index, std::move(line));
}
