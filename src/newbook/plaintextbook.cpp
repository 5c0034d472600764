/*
 * Reads a text file into a book along one of two ways. The file is loaded whole, its line ends are
 * made uniform, and a single Markdown heading anywhere sends all of it to the Markdown reader;
 * otherwise its paragraphs are grouped under Roman numerals. Loading and the refusal messages are
 * shared with the Markdown reader, which passes its own word for the kind of file. The caller's
 * book is assigned only once some text has been found.
 */
#include "plaintextbook.h"

#include "markdownbook.h"
#include "store/romannumeral.h"
#include "textinput.h"

#include "base/sentence.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringList>

#include <algorithm>

namespace PlainTextBook {
namespace {

ImportOutcome refused(const QString &path, const QString &kind, const QString &cause)
{
    return {StoreResult::failure(Sentence::withCause(
        QStringLiteral("The %1 %2 cannot be read").arg(kind, QDir::toNativeSeparators(path)), cause))};
}

// A paragraph's lines joined into one; one longer than a section is cut between its lines.
QStringList paragraphsOf(const QString &text, int longest)
{
    QStringList paragraphs;
    QString current;
    const auto close = [&] {
        if (!current.isEmpty())
            paragraphs.append(current);
        current.clear();
    };
    for (QStringView line : QStringView(text).split(u'\n')) {
        const QString simplified = line.toString().simplified();
        if (simplified.isEmpty()) {
            close();
            continue;
        }
        // The 1 is the joining blank: with a limit of 10, lines of 6 and 5 characters would make
        // 12, so the second starts a new paragraph. A single line over the limit is kept whole.
        if (!current.isEmpty() && current.size() + 1 + simplified.size() > longest)
            close();
        if (!current.isEmpty())
            current += QLatin1Char(' ');
        current += simplified;
    }
    close();
    return paragraphs;
}

void readGrouped(const QString &text, BookAssembler &book)
{
    qint64 total = 0;
    for (const QChar c : text)
        total += c.isSpace() ? 0 : 1;
    // Numerals run to MMMCMXCIX: a text too long for that many sections of the usual size gets longer ones.
    const int size = int(std::max<qint64>(sectionCharacters, (total + RomanNumeral::maximum - 1) / RomanNumeral::maximum));
    int number = 0;
    qsizetype inSection = size;
    for (const QString &paragraph : paragraphsOf(text, size)) {
        if (inSection >= size) {
            book.heading(RomanNumeral::fromNumber(++number));
            inSection = 0;
        }
        book.paragraph(paragraph);
        inSection += paragraph.size();
    }
}

} // namespace

// The marks must stand at the very start, be followed by a space or tab, and have words after
// them: "## Two" counts, while "#tag", "#### Four" and "# " do not.
bool isHeadingLine(QStringView line)
{
    qsizetype marks = 0;
    while (marks < line.size() && line.at(marks) == u'#')
        ++marks;
    return marks >= 1 && marks <= 3 && marks < line.size() && (line.at(marks) == u' ' || line.at(marks) == u'\t')
           && !line.mid(marks).trimmed().isEmpty();
}

// Leaves the question of whether there is any text to the readers, which ask the assembler for its
// character count afterwards and answer with holdsNoText().
ImportOutcome load(const QString &path, const QString &kind, QByteArray *bytes, QString *text)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {StoreResult::failure(QStringLiteral("The %1 %2 does not exist.").arg(kind, QDir::toNativeSeparators(path)))};
    if (!info.isFile())
        return refused(path, kind, QStringLiteral("it is not a file"));
    if (info.size() > maxFileBytes)
        return refused(path, kind, QStringLiteral("it is larger than %1 MB").arg(maxFileBytes / (1024 * 1024)));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refused(path, kind, file.errorString());
    *bytes = file.read(maxFileBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return refused(path, kind, file.errorString());
    // One byte more than the limit was asked for, so a file that grew after its size was looked up
    // still shows itself here.
    if (bytes->size() > maxFileBytes)
        return refused(path, kind, QStringLiteral("it is larger than %1 MB").arg(maxFileBytes / (1024 * 1024)));
    if (StoreResult decoded = TextInput::decodeUtf8(*bytes, text); !decoded)
        return refused(path, kind, decoded.message());
    return {};
}

ImportOutcome holdsNoText(const QString &path, const QString &kind)
{
    return refused(path, kind, QStringLiteral("it holds no text"));
}

ImportOutcome read(const QString &path, ImportedBook *book)
{
    const QString kind = QStringLiteral("text file");
    QByteArray bytes;
    QString text;
    if (ImportOutcome loaded = load(path, kind, &bytes, &text); !loaded)
        return loaded;
    // The raw bytes are no longer needed, and a large file would otherwise be held beside its
    // decoded copies.
    bytes.clear();
    // Pairs go first: were a lone '\r' replaced before them, each "\r\n" would become two line
    // ends, and the blank line between would split every paragraph at its lines.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QList<QStringView> lines = QStringView(text).split(u'\n');
    const bool headed = std::any_of(lines.cbegin(), lines.cend(), [](QStringView line) { return isHeadingLine(line); });
    BookAssembler assembler;
    if (headed)
        MarkdownBook::readText(text.toUtf8(), assembler);
    else
        readGrouped(text, assembler);
    if (assembler.textCharacters() == 0)
        return holdsNoText(path, kind);
    *book = assembler.finish({});
    return {};
}

} // namespace PlainTextBook
