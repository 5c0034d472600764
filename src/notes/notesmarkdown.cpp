/*
 * Writes notes and highlights as a Markdown file or as plain text, and reads the Markdown form
 * back. markdown() and read() are two halves of one format, so a change to what one writes needs
 * its match in what the other accepts. Escapes put before certain lines on the way out, and taken
 * off on the way in, keep a note's text from passing for the file's structure. A fault in the
 * frame (encoding, title, end line) stops read(); a bad heading or highlight is listed as skipped
 * and reading goes on.
 */
#include "notes/notesmarkdown.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <map>

namespace NotesMarkdown {

namespace {

// These texts are the file format itself: changing one would make files already exported
// unreadable.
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

// '#' could pass for a heading and '<' for the end line. A typed backslash needs one more before
// it, because the reading side takes one off: "\a" is written "\\a" and comes back as "\a".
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

const QString highlightPrefix = QStringLiteral("### ");
const QString notFoundMark = QStringLiteral(", not found in the text");
const QString commentStart = QStringLiteral("<!-- highlight ");
const QString commentEnd = QStringLiteral(" -->");

// UTC with milliseconds, so that the moment reads back the same in any time zone.
QString timeText(const QDateTime &time)
{
    return time.toUTC().toString(Qt::ISODateWithMs);
}

// A passage's note: a line that could pass for a block quote is escaped too.
QString escapedPassageNote(const QVariant &note)
{
    QStringList lines = linesOf(noteText(note));
    for (QString &line : lines) {
        // After a blank line parseHighlight() takes a line with '>' for another quoted piece, so
        // an unescaped one at the start of a note would upset the count of pieces.
        if (needsEscape(line) || line.startsWith(QLatin1Char('>')))
            line.prepend(QLatin1Char('\\'));
    }
    return lines.join(QLatin1Char('\n'));
}

// The colour's name and the not-found mark in the heading are for people to read; on import the
// colour and each piece's state come from the comment line alone.
QString highlightText(const ListedHighlight &listed, const std::map<qint64, int> &order,
                      const HighlightColourNames::Names &names)
{
    const HighlightRecord &record = listed.record;
    const int colour = std::clamp(record.colour, 0, HighlightColourNames::count - 1);
    QString text = QLatin1Char('\n') + highlightPrefix + names[std::size_t(colour)].simplified()
                   + (record.found() ? QString() : notFoundMark) + QLatin1Char('\n');
    QStringList pieces;
    // Sections are counted from the passage's own. If that is at place 12 in the book, pieces in
    // 12 and 13 are written "+0:" and "+1:", so no section id gets into the file. A piece whose
    // section is not in `order` gets "+0:".
    const int first = order.count(listed.section.id) ? order.at(listed.section.id) : 0;
    for (const HighlightPiece &piece : record.pieces) {
        const int at = order.count(piece.span.sectionId) ? order.at(piece.span.sectionId) : first;
        pieces << QStringLiteral("+%1:%2-%3:%4").arg(at - first).arg(piece.span.start).arg(piece.span.end).arg(piece.found ? 1 : 0);
    }
    // Colours count from 0 in the record and from 1 in the file; parseComment() takes the 1 off
    // again.
    text += commentStart
            + QStringLiteral("colour=%1 made=%2 changed=%3 pieces=%4")
                  .arg(QString::number(colour + 1), timeText(record.made), timeText(record.changed), pieces.join(u','))
            + commentEnd + QLatin1Char('\n');
    for (const HighlightPiece &piece : record.pieces) {
        text += QLatin1Char('\n');
        for (const QString &line : linesOf(piece.quote))
            text += (line.isEmpty() ? QStringLiteral(">") : QStringLiteral("> ") + line) + QLatin1Char('\n');
    }
    if (BookNotes::isNote(record.note))
        text += QLatin1Char('\n') + escapedPassageNote(record.note) + QLatin1Char('\n');
    return text;
}

std::optional<NotesIssue> fault(int line, const QString &message)
{
    return NotesIssue{line, message};
}

// The file as lines of text, or the first line that is not UTF-8 or holds a NUL byte.
std::optional<NotesIssue> decodeLines(QByteArray bytes, QStringList &lines)
{
    // An editor may put a byte order mark first, and the title line would then not match its
    // prefix.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    // Splitting before decoding lets a fault name its line, and is sound because in UTF-8 the LF
    // byte never occurs inside a longer character. Even empty input gives one line, which read()
    // relies on when it takes the first.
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
    // A page number too long for 64 bits clears `ok`, so the heading is refused and not read as
    // page 0.
    page = match.captured(2).toLongLong(&ok);
    numeral = match.captured(1).simplified();
    return ok && !numeral.isEmpty();
}

// The lines between a heading and the next: one blank line after the heading and one before the next
// are the file's own; the rest is the note, each line with its escape taken off.
QString noteFrom(const QStringList &lines, qsizetype from, qsizetype to)
{
    // Just one blank line goes at each end; further ones belong to the note. An empty note is
    // written as three blank lines, of which one stays and joins to an empty text. A heading alone
    // has a single blank line, so the second test must check again that a line is left.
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

// The lines of a passage's note, each with its escape taken off, LF between them.
QString passageNoteFrom(const QStringList &lines, qsizetype from, qsizetype to)
{
    // No blank lines are dropped here, since parseHighlight() has already set aside the file's
    // own.
    QStringList note;
    for (qsizetype i = from; i < to; ++i) {
        const QString &line = lines.at(i);
        note.append(line.startsWith(QLatin1Char('\\')) ? line.mid(1) : line);
    }
    return note.join(QLatin1Char('\n'));
}

// Fills in everything but the quotes and the note. "pieces=+0:120-168:1,+1:0-35:1" gives two
// pieces, the second one section further on. On false the highlight may be partly filled, and
// read() then drops it.
bool parseComment(const QString &line, ImportedHighlight &highlight)
{
    static const QRegularExpression comment(
        QStringLiteral("^<!-- highlight colour=([0-9]+) made=(\\S+) changed=(\\S+) pieces=(\\S+) -->\\s*$"));
    // At most nine digits, so none of the toInt() calls on a piece can overflow.
    static const QRegularExpression piecePattern(QStringLiteral("^\\+([0-9]{1,6}):([0-9]{1,9})-([0-9]{1,9}):([01])$"));
    const QRegularExpressionMatch match = comment.match(line);
    if (!match.hasMatch())
        return false;
    // A number too large for an int converts to 0, becomes -1 here and is refused by the range
    // test.
    highlight.colour = match.captured(1).toInt() - 1;
    if (highlight.colour < 0 || highlight.colour >= HighlightColourNames::count)
        return false;
    highlight.made = QDateTime::fromString(match.captured(2), Qt::ISODateWithMs).toUTC();
    highlight.changed = QDateTime::fromString(match.captured(3), Qt::ISODateWithMs).toUTC();
    if (!highlight.made.isValid() || !highlight.changed.isValid())
        return false;
    for (const QString &text : match.captured(4).split(u',')) {
        const QRegularExpressionMatch piece = piecePattern.match(text);
        if (!piece.hasMatch())
            return false;
        ImportedHighlight::Piece each;
        each.sectionsAfter = piece.captured(1).toInt();
        each.start = piece.captured(2).toInt();
        each.end = piece.captured(3).toInt();
        each.found = piece.captured(4) == QLatin1String("1");
        // A piece must span at least one position and lie in a later section than the piece before
        // it, so "+0:5-5:1" fails, and so does a second "+0:".
        if (each.end <= each.start || (!highlight.pieces.empty() && each.sectionsAfter <= highlight.pieces.back().sectionsAfter))
            return false;
        highlight.pieces.push_back(each);
    }
    return !highlight.pieces.empty();
}

// One highlight from its "### " line at `from` to the next such line or heading at `to` (the blank line
// before that one is the file's own); a fault for what cannot be read as one.
std::optional<QString> parseHighlight(const QStringList &lines, qsizetype from, qsizetype to, ImportedHighlight &highlight)
{
    if (to > from + 1 && lines.at(to - 1).isEmpty())
        --to;
    // The length is tested first, because a "### " line may be the last before `to` and have no
    // line after it to parse.
    if (from + 1 >= to || !parseComment(lines.at(from + 1), highlight))
        return QStringLiteral("\"%1\" is not followed by a line \"%2colour=... made=... changed=... pieces=...%3\"")
            .arg(lines.at(from), commentStart, commentEnd);
    qsizetype i = from + 2;
    // Quotes are matched to the comment's pieces by position alone, so the counts must be equal.
    // One quote too many is refused before it could index past the end, one too few after the
    // loop.
    std::size_t piece = 0;
    // Each piece: a blank line, then its "> " lines.
    while (i + 1 < to && lines.at(i).isEmpty() && lines.at(i + 1).startsWith(QLatin1Char('>'))) {
        ++i;
        QStringList quote;
        // A bare ">" is an empty line of the quote. Where the space after '>' is missing only the
        // '>' is taken off, so no letter is lost.
        for (; i < to && lines.at(i).startsWith(QLatin1Char('>')); ++i)
            quote.append(lines.at(i).startsWith(QLatin1String("> ")) ? lines.at(i).mid(2) : lines.at(i).mid(1));
        if (piece >= highlight.pieces.size())
            return QStringLiteral("the highlight quotes more pieces than its comment names");
        highlight.pieces[piece++].quote = quote.join(QStringLiteral("\r\n"));
    }
    if (piece != highlight.pieces.size())
        return QStringLiteral("the highlight quotes fewer pieces than its comment names");
    // Here `i` is at the blank line before the note, or at `to` when the highlight has none.
    if (i < to) {
        if (!lines.at(i).isEmpty())
            return QStringLiteral("a blank line must stand between a highlight's quote and its note");
        highlight.note = passageNoteFrom(lines, i + 1, to);
    }
    return std::nullopt;
}

} // namespace

QString numeralOf(const QVariant &roman)
{
    const QString numeral = roman.isValid() ? roman.toString().simplified() : QString();
    // A heading needs some numeral, since parseHeading() refuses an empty one.
    return numeral.isEmpty() ? noNumeral : numeral;
}

QString headingOf(const NoteRecord &record)
{
    // One pass, so that a numeral holding "%0" is not itself filled in.
    return QStringLiteral("Section %1, page %2").arg(numeralOf(record.roman), QString::number(record.page));
}

QByteArray markdown(const QString &title, const std::vector<NoteRecord> &notes, const Highlights &marked)
{
    const std::vector<ListedHighlight> &highlights = marked.listed;
    const HighlightColourNames::Names &names = marked.names;
    const std::vector<qint64> &bookOrder = marked.bookOrder;
    // A piece names its section by how far it lies after the passage's first in the book.
    std::map<qint64, int> ordinal;
    // highlightText() writes only differences between these places.
    for (std::size_t i = 0; i < bookOrder.size(); ++i)
        ordinal[bookOrder[i]] = int(i);
    QString text = titlePrefix + title + QLatin1Char('\n');
    // The notes as given (in book order), each section's highlights after its note; a section with
    // highlights and no note has its heading alone, in its place.
    auto highlight = highlights.begin();
    // This iterator only moves forward and is shared with the loops below, so notes and highlights
    // must both be in ascending section id, or a highlight would land under a heading out of its
    // place.
    const auto highlightsOf = [&](qint64 id) {
        for (; highlight != highlights.end() && highlight->section.id == id; ++highlight)
            text += highlightText(*highlight, ordinal, names);
    };
    const auto headingAlone = [&](const NoteRecord &section) {
        text += QLatin1Char('\n') + headingPrefix + headingOf(section) + QLatin1Char('\n');
        highlightsOf(section.id);
    };
    for (const NoteRecord &record : notes) {
        while (highlight != highlights.end() && highlight->section.id < record.id)
            headingAlone(highlight->section);
        text += QLatin1Char('\n') + headingPrefix + headingOf(record) + QStringLiteral("\n\n") + escapedNote(record.note)
                + QLatin1Char('\n');
        highlightsOf(record.id);
    }
    // Highlights in sections after the last note, or all of them when there are no notes.
    while (highlight != highlights.end())
        headingAlone(highlight->section);
    // read() refuses a file without this line, which is how one cut short is told from a whole
    // one.
    text += QLatin1Char('\n') + endLine + QLatin1Char('\n');
    return text.toUtf8();
}

// An export only: nothing is escaped, and read() would refuse the title line for want of its "# ".
// Every line break, those inside the notes included, becomes CR LF.
QByteArray plainText(const QString &title, const std::vector<NoteRecord> &notes)
{
    const QString crlf = QStringLiteral("\r\n");
    QString text = QStringLiteral("Notes on ") + title + crlf;
    for (const NoteRecord &record : notes)
        text += crlf + headingOf(record) + crlf + crlf + linesOf(noteText(record.note)).join(crlf) + crlf;
    return text.toUtf8();
}

// On a returned fault `document` may hold the title but no notes or highlights, because each fault
// is found before the first section is closed. An empty result can still come with entries in
// `skipped`.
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

    // The index of the heading whose section is still open, -1 before the first. A section can be
    // read only once its end is known, so closeNote() runs when the next heading, or the end line,
    // is reached.
    qsizetype heading = -1;
    const auto closeNote = [&](qsizetype next) {
        if (heading < 0)
            return;
        ImportedNote note;
        note.line = int(heading + 1);
        // Without a numeral and page there is nowhere to put the section, so its note and
        // highlights are passed over together under one entry.
        if (!parseHeading(lines.at(heading), note.numeral, note.page)) {
            document.skipped.push_back({note.line, QStringLiteral("\"%1\" is not a heading \"## Section NUMERAL, page "
                                                                  "PAGE\"")
                                                       .arg(lines.at(heading))});
            return;
        }
        // The section's note stands before its first highlight.
        qsizetype firstHighlight = heading + 1;
        while (firstHighlight < next && !lines.at(firstHighlight).startsWith(highlightPrefix))
            ++firstHighlight;
        note.text = noteFrom(lines, heading + 1, firstHighlight);
        const bool highlighted = firstHighlight < next;
        // A heading that stands only for its highlights yields no note. A section with neither
        // text nor highlights does yield one, with empty text.
        if (!highlighted || !note.text.isEmpty())
            document.notes.push_back(note);
        for (qsizetype at = firstHighlight; at < next;) {
            qsizetype after = at + 1;
            while (after < next && !lines.at(after).startsWith(highlightPrefix))
                ++after;
            ImportedHighlight highlight;
            highlight.line = int(at + 1);
            highlight.numeral = note.numeral;
            highlight.page = note.page;
            // A highlight that cannot be read costs only itself; the section's note and its other
            // highlights are kept.
            if (const std::optional<QString> wrong = parseHighlight(lines, at, after, highlight))
                document.skipped.push_back({highlight.line, *wrong});
            else
                document.highlights.push_back(std::move(highlight));
            at = after;
        }
    };
    // Starts after the title. A note's own line "## x" was written "\## x", so it does not match
    // as a heading.
    for (qsizetype i = 1; i < end; ++i) {
        const QString &line = lines.at(i);
        if (line.startsWith(headingPrefix)) {
            closeNote(i);
            heading = i;
        } else if (heading < 0 && !line.trimmed().isEmpty()) {
            return fault(int(i + 1), QStringLiteral("text stands before the first heading \"## Section ...\""));
        }
    }
    // No heading follows the last section, so the end line closes it. With no heading in the file
    // this does nothing.
    closeNote(end);
    return std::nullopt;
}

} // namespace NotesMarkdown
