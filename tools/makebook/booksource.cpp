/*
 * Turns the bytes of a book source into sections and collects faults with their line numbers
 * instead of stopping at the first. parse() decodes one line at a time for readLine(), which hands
 * lines that begin with the header mark to readStructure() and adds other lines to the open body
 * or note. A new header closes the section before it through finishSection(), and parse() closes
 * the last one. The last page and ID outlive a section, because each header is checked against
 * those before it. A section whose header fails a check is left out of the result, though its
 * lines are still read.
 */
#include "booksource.h"

#include "store/romannumeral.h"
#include "store/bookschema.h"

#include <QStringDecoder>

#include <algorithm>

namespace {
const QString headerForm = QStringLiteral("'== NUMERAL PAGE'");

bool isBlank(const QString &line)
{
    return line.trimmed().isEmpty();
}

// Stricter than the number conversions that follow it: toInt() alone would accept a sign, as in
// "+5". Empty text is refused as well.
bool isDigits(QStringView text)
{
    return !text.isEmpty()
           && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Whether a field was quoted has to survive the split, because it changes the meaning: a bare -
// stands for no numeral, while "-" in quotes is a text of one character.
struct HeaderField
{
    QString text;
    bool quoted = false;
};

// Blanks separate the fields after the mark; a field in double quotes may hold blanks, and a doubled quote
// inside it stands for one.
bool splitHeader(QStringView rest, QList<HeaderField> *fields, QString *problem)
{
    qsizetype i = 0;
    for (;;) {
        while (i < rest.size() && rest[i].isSpace())
            ++i;
        if (i >= rest.size())
            return true;
        HeaderField field;
        if (rest[i] != u'"') {
            // A quote only counts at the start of a field; inside a bare one, as in a"b, it is an
            // ordinary character.
            while (i < rest.size() && !rest[i].isSpace())
                field.text += rest[i++];
            fields->append(field);
            continue;
        }
        field.quoted = true;
        const qsizetype opening = i;
        bool closed = false;
        // The loop's ++i still runs after closed is set, so i ends just behind the closing quote.
        // For "a""b" followed by a blank, the doubled quote adds one quote, the text becomes a"b,
        // and i rests on the blank.
        for (++i; i < rest.size() && !closed; ++i) {
            if (rest[i] != u'"')
                field.text += rest[i];
            else if (i + 1 < rest.size() && rest[i + 1] == u'"')
                field.text += rest[++i];
            else
                closed = true;
        }
        if (!closed) {
            *problem = QStringLiteral("the quote that opens '%1' is never closed").arg(rest.mid(opening).trimmed());
            return false;
        }
        // Refuses input such as "IV"5, which would otherwise split into two fields without a
        // separator.
        if (i < rest.size() && !rest[i].isSpace()) {
            *problem = QStringLiteral("a blank must follow the closing quote of \"%1\"").arg(field.text);
            return false;
        }
        fields->append(field);
    }
}

QString fieldCountProblem(const QList<HeaderField> &fields)
{
    if (fields.isEmpty())
        return QStringLiteral("has no numeral and no page");
    if (fields.size() == 1)
        return QStringLiteral("has one field, '%1', where a numeral and a page belong").arg(fields.first().text);
    return QStringLiteral("has %1 fields where only a numeral, a page and an id=ID belong").arg(fields.size());
}
}

BookSource BookSource::parse(const QByteArray &text)
{
    BookSource source;
    QList<QByteArray> lines = text.split('\n');
    // A final line end closes the last line; it does not open another.
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    // The UTF-8 byte order mark is three bytes long. It goes before any line is examined, so that
    // a header mark or # right behind it stands at the start of the line.
    if (!lines.isEmpty() && lines.constFirst().startsWith("\xEF\xBB\xBF"))
        lines.first().remove(0, 3);

    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int lineNumber = int(i + 1);
        QByteArray bytes = lines.at(i);
        // Only one CR is taken off, so files with CR LF and with LF read alike, while a CR
        // elsewhere in the line stays in the text.
        if (bytes.endsWith('\r'))
            bytes.chop(1);
        // UTF-8 resynchronises at every line end, so decoding line by line pins a bad byte to its line;
        // stateless, so a sequence cut short by the line end is an error rather than held for the next call.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString line = decoder.decode(bytes);
        // A NUL is valid UTF-8 but no part of a book's text: SQLite's text functions end the text there.
        if (bytes.contains('\0'))
            source.addError(lineNumber, QStringLiteral("this line holds a NUL byte, which a text file never holds"));
        else if (decoder.hasError())
            source.addError(lineNumber, QStringLiteral("this line is not valid UTF-8"));
        // A line with a fault is still processed. If a damaged header were skipped, the lines
        // below it would land in the previous section or be reported as stray text.
        source.readLine(lineNumber, line);
    }
    // No header follows the last section, so it has to be closed here or it would be lost.
    source.finishSection();

    // When stray text was reported, that message already points to the missing header, so a second
    // one is not added.
    if (source.m_headerCount == 0 && !source.m_strayTextReported)
        source.addError(1, QStringLiteral("no section header %1 in the source").arg(headerForm));
    return source;
}

void BookSource::readLine(int lineNumber, const QString &line)
{
    // The mark counts only in the first column, and no blank has to follow it. Body or note text
    // that begins this way needs the escape character in front.
    if (line.startsWith(headerMark)) {
        readStructure(lineNumber, line);
        return;
    }
    if (m_inSection) {
        FieldLines &field = m_field == Field::Body ? m_body : m_note;
        if (!field.isNull) {
            field.lines.append(line);
        } else if (!isBlank(line) && !field.nullTextReported) {
            const QLatin1StringView name = m_field == Field::Body ? bodyMark : noteMark;
            addError(lineNumber, QStringLiteral("text after '== %1 null' on line %2; a null %1 holds no text")
                                     .arg(name)
                                     .arg(field.markLine));
            // One message per null field is enough, however many lines of text follow. Blank lines
            // below a null mark are accepted without a message.
            field.nullTextReported = true;
        }
        return;
    }
    // Comments exist only before the first header. From then on a section is open, and a line that
    // starts with # is part of its text.
    if (isBlank(line) || line.startsWith(QLatin1Char('#')))
        return;
    // Everything up to the first header is one mistake, so it is reported once.
    if (!m_strayTextReported) {
        addError(lineNumber, QStringLiteral("text before the first section header %1").arg(headerForm));
        m_strayTextReported = true;
    }
}

void BookSource::readStructure(int lineNumber, const QString &line)
{
    // The first word decides the kind of line. A numeral field with the text body, note or title
    // must be quoted: the word then begins with a quote, matches none of the marks and goes on to
    // readHeader().
    const QStringList words = line.mid(headerMark.size()).simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (!words.isEmpty() && words.first() == titleMark)
        readTitle(lineNumber, line);
    else if (!words.isEmpty() && words.first() == bodyMark)
        readFieldMark(lineNumber, Field::Body, words);
    else if (!words.isEmpty() && words.first() == noteMark)
        readFieldMark(lineNumber, Field::Note, words);
    else
        readHeader(lineNumber, line);
}

void BookSource::readFieldMark(int lineNumber, Field field, const QStringList &words)
{
    const QString written = QStringLiteral("'== %1'").arg(words.join(QLatin1Char(' ')));
    const QLatin1StringView name = field == Field::Body ? bodyMark : noteMark;
    if (!m_inSection) {
        addError(lineNumber, QStringLiteral("%1 before the first section header %2").arg(written, headerForm));
        return;
    }
    const bool isNull = words.size() == 2 && words.at(1) == nullWord;
    if (words.size() > 2 || (words.size() == 2 && !isNull)) {
        addError(lineNumber, QStringLiteral("%1 is not a field line; write '== %2' or '== %2 null'").arg(written, name));
        return;
    }
    FieldLines &target = field == Field::Body ? m_body : m_note;
    // The mark that came first stays in force: after this error, text goes on to whichever field
    // was open.
    if (target.marked) {
        addError(lineNumber, QStringLiteral("the section on line %1 already opened its %2 on line %3")
                                 .arg(m_current.line)
                                 .arg(name)
                                 .arg(target.markLine));
        return;
    }
    if (field == Field::Body && m_field == Field::Note) {
        addError(lineNumber, QStringLiteral("%1 after the note; a section's body comes before its note").arg(written));
        return;
    }
    // A new section collects body lines without any mark, so text may already be there. The
    // assignment below replaces the whole field and would drop it; only blank lines may be lost
    // that way.
    if (field == Field::Body && std::any_of(m_body.lines.cbegin(), m_body.lines.cend(), [](const QString &l) { return !isBlank(l); })) {
        addError(lineNumber, QStringLiteral("%1 after body text; it belongs right below the section header").arg(written));
        return;
    }
    target = FieldLines{true, isNull, false, lineNumber, {}};
    m_field = field;
}

void BookSource::readTitle(int lineNumber, const QString &line)
{
    // The title names the whole book, so it stands with the comments before the first section.
    if (m_headerCount > 0) {
        addError(lineNumber, QStringLiteral("'== title' after the first section header; the title line stands before it"));
        return;
    }
    // m_titleLine is set only when a title is accepted, so an empty title line does not block a
    // proper one further down.
    if (m_titleLine > 0) {
        addError(lineNumber, QStringLiteral("a second title; the book already has its title from line %1").arg(m_titleLine));
        return;
    }
    // The caller has matched the first word, so the trimmed rest starts with the title mark and
    // its length can be cut off. Runs of blanks collapse: "==  title  My   Book" gives "My Book".
    const QString title = line.mid(headerMark.size()).trimmed().mid(titleMark.size()).simplified();
    if (title.isEmpty()) {
        addError(lineNumber, QStringLiteral("the title line holds no title; write '== title TEXT'"));
        return;
    }
    m_title = title;
    m_titleLine = lineNumber;
}

void BookSource::readHeader(int lineNumber, const QString &line)
{
    // This must come first: it stores the previous section and resets the fields that the lines
    // below fill for the new one.
    finishSection();
    ++m_headerCount;
    m_inSection = true;
    m_current.line = lineNumber;
    // Tested for equality, so a book far over the limit gets this message once and not for every
    // further section.
    if (m_headerCount == BookSchema::maxSectionId + 1) {
        addError(lineNumber, QStringLiteral("section %1 is one too many: a book holds at most %2 sections")
                                 .arg(m_headerCount)
                                 .arg(BookSchema::maxSectionId));
    }

    QList<HeaderField> fields;
    QString problem;
    // The early returns leave m_currentAccepted false but the section open. Its body and note are
    // read and checked as usual, then discarded by finishSection().
    if (!splitHeader(QStringView(line).mid(headerMark.size()), &fields, &problem)) {
        addError(lineNumber, QStringLiteral("in the header, %1").arg(problem));
        return;
    }
    if (fields.size() < 2 || fields.size() > 3) {
        addError(lineNumber, QStringLiteral("the header %1; write %2").arg(fieldCountProblem(fields), headerForm));
        return;
    }

    // Numeral, page and ID are each checked even if an earlier one failed, so that one run reports
    // all three. The section is accepted only if they all pass.
    const bool numeralOk = readNumeral(lineNumber, fields.at(0).text, fields.at(0).quoted, &m_current.roman);
    bool pageOk = false;
    if (fields.at(1).quoted)
        addError(lineNumber, QStringLiteral("the page \"%1\" is in quotes; write it as a whole number").arg(fields.at(1).text));
    else
        pageOk = readPage(lineNumber, fields.at(1).text, &m_current.page);
    bool idOk = false;
    if (fields.size() == 3) {
        if (fields.at(2).quoted || !fields.at(2).text.startsWith(idField))
            addError(lineNumber, QStringLiteral("the header's third field, '%1', is not an ID; write id=NUMBER")
                                     .arg(fields.at(2).text));
        else
            idOk = readId(lineNumber, fields.at(2).text.mid(idField.size()), &m_current.id);
    } else if (m_lastId < BookSchema::maxSectionId) {
        // Without an ID field the section takes the next number: 1 for the first, or 8 after id=7.
        // The number is used up even if the numeral or page was refused, so the sections below
        // keep their IDs.
        m_current.id = m_lastId + 1;
        m_lastId = m_current.id;
        m_lastIdLine = lineNumber;
        idOk = true;
    } else if (m_headerCount <= BookSchema::maxSectionId) {
        // Reached when an explicit ID has used up the range early, for instance id= with the
        // maximum on the second section. Beyond the maximum number of sections, the message about
        // one too many covers it.
        addError(lineNumber, QStringLiteral("no ID is left after the ID %1 of the section on line %2; IDs end at %1")
                                 .arg(m_lastId)
                                 .arg(m_lastIdLine));
    }
    m_currentAccepted = numeralOk && pageOk && idOk;
}

bool BookSource::readNumeral(int lineNumber, const QString &field, bool quoted, QVariant *roman)
{
    // Quoted text is accepted without a numeral check. For an empty pair of quotes nothing was
    // ever appended and the text is a null QString, so it is replaced by an empty one to remain
    // text rather than a missing value.
    if (quoted) {
        *roman = QString(field.isNull() ? QStringLiteral("") : field);
        return true;
    }
    if (field == noNumeral) {
        *roman = QVariant();
        return true;
    }
    if (RomanNumeral::toNumber(field)) {
        *roman = field;
        return true;
    }
    QString message = QStringLiteral("'%1' is not a Roman numeral written the usual way (capital letters, I to %2, "
                                     "'-' for none, or other text in double quotes)")
                          .arg(field, RomanNumeral::fromNumber(RomanNumeral::maximum));
    // The hint appears only if capitals alone would mend the numeral: "iv" suggests IV, but "iiii"
    // gets no hint, since IIII is refused too.
    if (const QString upper = field.toUpper(); upper != field && RomanNumeral::toNumber(upper))
        message += QStringLiteral("; did you mean '%1'?").arg(upper);
    addError(lineNumber, message);
    return false;
}

bool BookSource::readPage(int lineNumber, const QString &field, int *page)
{
    if (!isDigits(field)) {
        addError(lineNumber, QStringLiteral("the page '%1' is not a whole number").arg(field));
        return false;
    }
    bool ok = false;
    // Only digits arrive here, so a failed conversion means overflow, as with 2147483648.
    const int value = field.toInt(&ok);
    if (!ok) {
        addError(lineNumber, QStringLiteral("the page %1 is too large").arg(field));
        return false;
    }
    if (value < 1) {
        addError(lineNumber, QStringLiteral("the page %1 is below 1; pages count from 1").arg(field));
        return false;
    }
    // Equal pages pass, because several sections may begin on one page. m_lastPage starts at 0, so
    // the first section has nothing to fall behind.
    if (value < m_lastPage) {
        addError(lineNumber, QStringLiteral("the page %1 comes before page %2 of the section on line %3; "
                                            "pages never go back")
                                 .arg(value)
                                 .arg(m_lastPage)
                                 .arg(m_lastPageLine));
        return false;
    }
    // Only an accepted page moves the mark. After page 10, a refused 5 leaves it at 10, and a
    // following 7 is refused as well.
    m_lastPage = value;
    m_lastPageLine = lineNumber;
    *page = value;
    return true;
}

bool BookSource::readId(int lineNumber, const QString &field, qint64 *id)
{
    // ok carries two answers in turn: first that the field is all digits, then that the number
    // fits into 64 bits.
    bool ok = isDigits(field);
    const qint64 value = ok ? field.toLongLong(&ok) : 0;
    if (!ok || value < 1 || value > BookSchema::maxSectionId) {
        addError(lineNumber, QStringLiteral("the ID '%1' is not a whole number from 1 to %2")
                                 .arg(field)
                                 .arg(BookSchema::maxSectionId));
        return false;
    }
    // Unlike pages, IDs must rise strictly, so a repeated ID is refused too. Gaps are allowed.
    if (m_lastIdLine > 0 && value <= m_lastId) {
        addError(lineNumber, QStringLiteral("the ID %1 is not above the ID %2 of the section on line %3; "
                                            "IDs go up through the book")
                                 .arg(value)
                                 .arg(m_lastId)
                                 .arg(m_lastIdLine));
        return false;
    }
    m_lastId = value;
    m_lastIdLine = lineNumber;
    *id = value;
    return true;
}

QVariant BookSource::fieldText(const FieldLines &field) const
{
    QStringList lines = field.lines;
    // Blank edges go before escapes are removed. A line with just a backslash is not blank at this
    // point, so it survives and becomes an empty line at the edge of the text.
    while (!lines.isEmpty() && isBlank(lines.constFirst()))
        lines.removeFirst();
    while (!lines.isEmpty() && isBlank(lines.constLast()))
        lines.removeLast();
    // Only one leading backslash is dropped: \== x becomes == x, and two backslashes become one.
    for (QString &line : lines) {
        if (line.startsWith(escape))
            line.remove(0, 1);
    }
    // Empty text, not a missing one.
    return lines.isEmpty() ? QStringLiteral("") : lines.join(QStringLiteral("\r\n"));
}

void BookSource::finishSection()
{
    if (!m_inSection)
        return;
    if (m_currentAccepted) {
        // A section without any field mark gets an empty body but a null note. A null body has to
        // be stated, whereas a note has to be marked to exist at all.
        m_current.body = m_body.isNull ? QVariant() : fieldText(m_body);
        m_current.note = m_note.marked && !m_note.isNull ? fieldText(m_note) : QVariant();
        m_sections.append(m_current);
    }
    // The reset also runs for a refused section, so none of its text leaks into the next. The last
    // page and ID are deliberately not part of it.
    m_current = SourceSection();
    m_currentAccepted = false;
    m_body = FieldLines();
    m_note = FieldLines();
    m_field = Field::Body;
    m_inSection = false;
}

void BookSource::addError(int lineNumber, QString message)
{
    m_errors.append({lineNumber, std::move(message)});
}
