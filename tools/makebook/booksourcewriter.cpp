/*
 * Writes sections as book source text and hands it over only after proving that it reads back the
 * same. write() builds the complete text, runs it through BookSource::parse() and compares the
 * result with the input field by field. A parse error or a difference becomes a failure, which
 * names the section's ID unless the title is at fault. The helpers mirror the reader's rules for
 * quotes, escapes and null fields, so a change to those rules has to be made on both sides. The
 * output stays empty on failure.
 */
#include "booksourcewriter.h"

#include "store/romannumeral.h"

#include <QMap>

#include <iterator>
#include <utility>

namespace {

const QString crlf = QStringLiteral("\r\n");

bool isBlank(const QString &line)
{
    return line.trimmed().isEmpty();
}

// A missing numeral becomes a bare -, a proper one stays bare, and other text is quoted with its
// quotes doubled: a"b is written as "a""b". The text - therefore gets quotes and is not mistaken
// for a missing numeral.
QString numeralField(const QVariant &roman)
{
    if (!roman.isValid())
        return QString(BookSource::noNumeral);
    const QString text = roman.toString();
    if (RomanNumeral::toNumber(text))
        return text;
    return QLatin1Char('"') + QString(text).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// The lines of a text, each escaped where the reader of the source would otherwise take it for structure or
// drop it as a blank edge. Fails for a line break that is not CR LF.
bool appendLines(const QString &text, QString *out)
{
    // No line is written for empty text, and the reader turns a field without lines back into
    // empty text.
    if (text.isEmpty())
        return true;
    const QStringList lines = text.split(crlf);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        // The split has used up the CR LF pairs, so a CR or LF still present stands alone and
        // could not be restored.
        if (line.contains(QLatin1Char('\r')) || line.contains(QLatin1Char('\n')))
            return false;
        // The reader strips blank lines only at the two ends. The text "a\r\n" splits into "a" and
        // an empty last line, which is written as a single backslash; blank lines in the middle
        // need nothing.
        const bool edge = i == 0 || i == lines.size() - 1;
        if (line.startsWith(BookSource::escape) || line.startsWith(BookSource::headerMark) || (edge && isBlank(line)))
            *out += BookSource::escape;
        *out += line + QLatin1Char('\n');
    }
    return true;
}

// Validity is compared separately because a null value and an empty text both give "" from
// toString().
bool sameText(const QVariant &a, const QVariant &b)
{
    return a.isValid() == b.isValid() && a.toString() == b.toString();
}

QString differingField(const SourceSection &written, const SourceSection &read)
{
    if (written.id != read.id)
        return QStringLiteral("ID");
    if (!sameText(written.roman, read.roman))
        return QStringLiteral("numeral");
    if (written.page != read.page)
        return QStringLiteral("page");
    if (!sameText(written.body, read.body))
        return QStringLiteral("body");
    if (!sameText(written.note, read.note))
        return QStringLiteral("note");
    return {};
}

StoreResult refused(qint64 id, const QString &reason)
{
    return StoreResult::failure(QStringLiteral("the section with ID %1 cannot be written as a book source: %2").arg(id).arg(reason));
}

} // namespace

StoreResult BookSourceWriter::write(const QList<SourceSection> &sections, QByteArray *text, const QString &title)
{
    text->clear();
    if (sections.isEmpty())
        return StoreResult::failure(QStringLiteral("the book holds no sections, and a book source needs at least one"));
    QString out;
    int lines = 0;
    // Each chunk ends with a line feed, so after a call lines is the number of the last line
    // written.
    const auto append = [&](const QString &chunk) {
        out += chunk;
        lines += int(chunk.count(QLatin1Char('\n')));
    };
    append(QStringLiteral("# A Lumivane book source, written by makebook --to-text.\n"
                          "# Build the book again with: makebook SOURCE.txt OUT.mdb\n"));
    // The reader collapses blanks in a title, so the collapsed form is written here and compared
    // further down.
    if (!title.simplified().isEmpty())
        append(QStringLiteral("== title %1\n").arg(title.simplified()));
    QMap<int, qint64> headerLines; // the line of each header, and its section's ID
    qint64 previousId = 0;
    for (const SourceSection &section : sections) {
        if (section.roman.toString().contains(QLatin1Char('\r')) || section.roman.toString().contains(QLatin1Char('\n')))
            return refused(section.id, QStringLiteral("its numeral holds a line break"));
        // The leading line feed sets a blank line between sections. The reader counts it to the
        // field above and strips it there as a blank edge.
        QString header = QStringLiteral("\n== %1 %2").arg(numeralField(section.roman)).arg(section.page);
        // The ID is written only where it breaks the run: for 1, 2, 5, 6 just the third header
        // carries id=5, and the reader counts on to 6 by itself.
        if (section.id != previousId + 1)
            header += QLatin1Char(' ') + BookSource::idField + QString::number(section.id);
        append(header + QLatin1Char('\n'));
        headerLines.insert(lines, section.id);
        previousId = section.id;

        QString fields;
        if (!section.body.isValid())
            fields += QStringLiteral("== body null\n");
        else if (!appendLines(section.body.toString(), &fields))
            return refused(section.id, QStringLiteral("its body holds a line break other than CR LF"));
        if (section.note.isValid()) {
            fields += QStringLiteral("== note\n");
            if (!appendLines(section.note.toString(), &fields))
                return refused(section.id, QStringLiteral("its note holds a line break other than CR LF"));
        }
        append(fields);
    }

    // The check reads the encoded bytes and not the string, so it also notices characters that
    // UTF-8 cannot carry, such as half of a surrogate pair.
    const QByteArray encoded = out.toUtf8();
    const BookSource reread = BookSource::parse(encoded);
    if (!reread.isValid()) {
        const SourceError &first = reread.errors().constFirst();
        const auto after = std::as_const(headerLines).upperBound(first.line);
        const qint64 id = after == headerLines.cbegin() ? sections.constFirst().id : std::prev(after).value();
        return refused(id, first.message);
    }
    if (reread.title() != title.simplified())
        return StoreResult::failure(QStringLiteral("the book's title cannot be written as a book source"));
    const QList<SourceSection> &read = reread.sections();
    for (qsizetype i = 0; i < sections.size(); ++i) {
        if (i >= read.size())
            return refused(sections.at(i).id, QStringLiteral("it would not read back"));
        if (const QString field = differingField(sections.at(i), read.at(i)); !field.isEmpty())
            return refused(sections.at(i).id, QStringLiteral("its %1 would not read back the same").arg(field));
    }
    *text = encoded;
    return {};
}
