#include "booksource.h"

#include "romannumeral.h"
#include "store/bookschema.h"

#include <QStringDecoder>

namespace {
const QString headerForm = QStringLiteral("'== NUMERAL PAGE'");

bool isBlank(const QString &line)
{
    return line.trimmed().isEmpty();
}

bool isDigits(const QString &text)
{
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return !text.isEmpty();
}

QString fieldCountProblem(const QStringList &fields)
{
    if (fields.isEmpty())
        return QStringLiteral("has no numeral and no page");
    if (fields.size() == 1)
        return QStringLiteral("has one field, '%1', where a numeral and a page belong").arg(fields.first());
    return QStringLiteral("has %1 fields where only a numeral and a page belong").arg(fields.size());
}
}

BookSource BookSource::parse(const QByteArray &text)
{
    BookSource source;
    QList<QByteArray> lines = text.split('\n');
    // A final line end closes the last line; it does not open another.
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    if (!lines.isEmpty() && lines.constFirst().startsWith("\xEF\xBB\xBF"))
        lines.first().remove(0, 3);

    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int lineNumber = int(i + 1);
        QByteArray bytes = lines.at(i);
        if (bytes.endsWith('\r'))
            bytes.chop(1);
        // UTF-8 resynchronises at every line end, so decoding line by line pins a bad byte to its line.
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString line = decoder.decode(bytes);
        if (decoder.hasError())
            source.addError(lineNumber, QStringLiteral("this line is not valid UTF-8"));
        source.readLine(lineNumber, line);
    }
    source.finishSection();

    if (source.m_headerCount == 0 && !source.m_strayTextReported)
        source.addError(1, QStringLiteral("no section header %1 in the source").arg(headerForm));
    return source;
}

void BookSource::readLine(int lineNumber, const QString &line)
{
    if (line.startsWith(headerMark)) {
        readHeader(lineNumber, line);
        return;
    }
    if (m_inSection) {
        m_bodyLines.append(line);
        return;
    }
    if (isBlank(line) || line.startsWith(QLatin1Char('#')))
        return;
    // Everything up to the first header is one mistake, so it is reported once.
    if (!m_strayTextReported) {
        addError(lineNumber, QStringLiteral("text before the first section header %1").arg(headerForm));
        m_strayTextReported = true;
    }
}

void BookSource::readHeader(int lineNumber, const QString &line)
{
    finishSection();
    ++m_headerCount;
    m_inSection = true;
    if (m_headerCount == BookSchema::maxSectionId + 1) {
        addError(lineNumber, QStringLiteral("section %1 is one too many: a book holds at most %2 sections")
                                 .arg(m_headerCount)
                                 .arg(BookSchema::maxSectionId));
    }

    const QString fields = line.mid(headerMark.size()).simplified();
    const QStringList words = fields.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() != 2) {
        addError(lineNumber, QStringLiteral("the header %1; write %2").arg(fieldCountProblem(words), headerForm));
        return;
    }

    m_current.line = lineNumber;
    const bool numeralOk = readNumeral(lineNumber, words.at(0), &m_current.roman);
    const bool pageOk = readPage(lineNumber, words.at(1), &m_current.page);
    m_currentAccepted = numeralOk && pageOk;
}

bool BookSource::readNumeral(int lineNumber, const QString &field, QString *roman)
{
    if (field == noNumeral) {
        *roman = QString();
        return true;
    }
    if (RomanNumeral::toNumber(field)) {
        *roman = field;
        return true;
    }
    QString message = QStringLiteral("'%1' is not a Roman numeral written the usual way (capital letters, I to %2, "
                                     "or '-' for none)")
                          .arg(field, RomanNumeral::fromNumber(RomanNumeral::maximum));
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
    const int value = field.toInt(&ok);
    if (!ok) {
        addError(lineNumber, QStringLiteral("the page %1 is too large").arg(field));
        return false;
    }
    if (value < 1) {
        addError(lineNumber, QStringLiteral("the page %1 is below 1; pages count from 1").arg(field));
        return false;
    }
    if (value < m_lastPage) {
        addError(lineNumber, QStringLiteral("the page %1 comes before page %2 of the section on line %3; "
                                            "pages never go back")
                                 .arg(value)
                                 .arg(m_lastPage)
                                 .arg(m_lastPageLine));
        return false;
    }
    m_lastPage = value;
    m_lastPageLine = lineNumber;
    *page = value;
    return true;
}

void BookSource::finishSection()
{
    if (!m_inSection)
        return;
    while (!m_bodyLines.isEmpty() && isBlank(m_bodyLines.constFirst()))
        m_bodyLines.removeFirst();
    while (!m_bodyLines.isEmpty() && isBlank(m_bodyLines.constLast()))
        m_bodyLines.removeLast();
    if (m_currentAccepted) {
        // An empty body is stored as empty text, not as a missing one.
        m_current.body = m_bodyLines.isEmpty() ? QStringLiteral("") : m_bodyLines.join(QStringLiteral("\r\n"));
        m_sections.append(m_current);
    }
    m_current = SourceSection();
    m_currentAccepted = false;
    m_bodyLines.clear();
    m_inSection = false;
}

void BookSource::addError(int lineNumber, QString message)
{
    m_errors.append({lineNumber, std::move(message)});
}
