#include "notes/notesmarkdown.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace NotesMarkdown {

namespace {

const QString titlePrefix = QStringLiteral("# Notes on ");
const QString headingPrefix = QStringLiteral("## ");
const QString endLine = QStringLiteral("<!-- end of notes -->");
const QString noNumeral = QStringLiteral("-");

QStringList linesOf(const QString &text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    return text.split(lineBreak);
}

QString noteText(const QVariant &note)
{
    return note.isValid() ? note.toString() : QString();
}

bool needsEscape(const QString &line)
{
    return line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1Char('<')) || line.startsWith(QLatin1Char('\\'));
}

QString escapedNote(const QVariant &note)
{
    QStringList lines = linesOf(noteText(note));
    for (QString &line : lines) {
        if (needsEscape(line))
            line.prepend(QLatin1Char('\\'));
    }
    return lines.join(QLatin1Char('\n'));
}

std::optional<NotesIssue> fault(int line, const QString &message)
{
    return NotesIssue{line, message};
}

// The file as lines of text, or the first line that is not UTF-8 or holds a NUL byte.
std::optional<NotesIssue> decodeLines(QByteArray bytes, QStringList &lines)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    const QList<QByteArray> raw = bytes.split('\n');
    lines.clear();
    lines.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        QByteArray line = raw.at(i);
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.contains('\0'))
            return fault(int(i + 1), QStringLiteral("the line holds a NUL byte"));
        // The file's own byte order mark is gone already; one that begins a line is part of the note.
        QStringDecoder decoder(QStringConverter::Utf8,
                               QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
        QString text = decoder.decode(line);
        if (decoder.hasError())
            return fault(int(i + 1), QStringLiteral("the line is not UTF-8 text"));
        lines.append(std::move(text));
    }
    return std::nullopt;
}

// "Section XII, page 34": the numeral is everything up to the last ", page ".
bool parseHeading(const QString &line, QString &numeral, qint64 &page)
{
    static const QRegularExpression heading(QStringLiteral("^## Section (.+), page (-?[0-9]+)\\s*$"));
    const QRegularExpressionMatch match = heading.match(line);
    if (!match.hasMatch())
        return false;
    bool ok = false;
    page = match.captured(2).toLongLong(&ok);
    numeral = match.captured(1).simplified();
    return ok && !numeral.isEmpty();
}

// The lines between a heading and the next: one blank line after the heading and one before the next
// are the file's own; the rest is the note, each line with its escape taken off.
QString noteFrom(const QStringList &lines, qsizetype from, qsizetype to)
{
    if (from < to && lines.at(from).isEmpty())
        ++from;
    if (from < to && lines.at(to - 1).isEmpty())
        --to;
    QStringList note;
    note.reserve(to - from);
    for (qsizetype i = from; i < to; ++i) {
        const QString &line = lines.at(i);
        note.append(line.startsWith(QLatin1Char('\\')) ? line.mid(1) : line);
    }
    // A lone CR (an old Mac editor's line end) is a line end too, so every note comes in with CR LF alone.
    static const QRegularExpression loneReturn(QStringLiteral("\r(?!\n)"));
    return note.join(QStringLiteral("\r\n")).replace(loneReturn, QStringLiteral("\r\n"));
}

} // namespace

QString numeralOf(const QVariant &roman)
{
    const QString numeral = roman.isValid() ? roman.toString().simplified() : QString();
    return numeral.isEmpty() ? noNumeral : numeral;
}

QString headingOf(const NoteRecord &record)
{
    // One pass, so that a numeral holding "%0" is not itself filled in.
    return QStringLiteral("Section %1, page %2").arg(numeralOf(record.roman), QString::number(record.page));
}

QByteArray markdown(const QString &title, const std::vector<NoteRecord> &notes)
{
    QString text = titlePrefix + title + QLatin1Char('\n');
    for (const NoteRecord &record : notes)
        text += QLatin1Char('\n') + headingPrefix + headingOf(record) + QStringLiteral("\n\n") + escapedNote(record.note)
                + QLatin1Char('\n');
    text += QLatin1Char('\n') + endLine + QLatin1Char('\n');
    return text.toUtf8();
}

QByteArray plainText(const QString &title, const std::vector<NoteRecord> &notes)
{
    const QString crlf = QStringLiteral("\r\n");
    QString text = QStringLiteral("Notes on ") + title + crlf;
    for (const NoteRecord &record : notes)
        text += crlf + headingOf(record) + crlf + crlf + linesOf(noteText(record.note)).join(crlf) + crlf;
    return text.toUtf8();
}

std::optional<NotesIssue> read(const QByteArray &bytes, NotesDocument &document)
{
    document = {};
    QStringList lines;
    if (std::optional<NotesIssue> undecoded = decodeLines(bytes, lines))
        return undecoded;
    if (!lines.constFirst().startsWith(titlePrefix))
        return fault(1, QStringLiteral("the file does not begin with a title line \"%1...\"").arg(titlePrefix));
    document.title = lines.constFirst().mid(titlePrefix.size()).simplified();

    qsizetype end = lines.size();
    while (end > 1 && lines.at(end - 1).trimmed().isEmpty())
        --end;
    if (end <= 1 || lines.at(end - 1).trimmed() != endLine)
        return fault(int(end), QStringLiteral("the file does not end with the line \"%1\"; it may have been cut short")
                                   .arg(endLine));
    --end; // the end line itself

    qsizetype heading = -1;
    const auto closeNote = [&](qsizetype next) {
        if (heading < 0)
            return;
        ImportedNote note;
        note.line = int(heading + 1);
        if (parseHeading(lines.at(heading), note.numeral, note.page)) {
            note.text = noteFrom(lines, heading + 1, next);
            document.notes.push_back(std::move(note));
        } else {
            document.skipped.push_back({note.line, QStringLiteral("\"%1\" is not a heading \"## Section NUMERAL, page "
                                                                  "PAGE\"")
                                                       .arg(lines.at(heading))});
        }
    };
    for (qsizetype i = 1; i < end; ++i) {
        const QString &line = lines.at(i);
        if (line.startsWith(headingPrefix)) {
            closeNote(i);
            heading = i;
        } else if (heading < 0 && !line.trimmed().isEmpty()) {
            return fault(int(i + 1), QStringLiteral("text stands before the first heading \"## Section ...\""));
        }
    }
    closeNote(end);
    return std::nullopt;
}

} // namespace NotesMarkdown
