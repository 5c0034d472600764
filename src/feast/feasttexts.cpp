/*
 * Composes the wizard's texts from plain values, keeping no state. Page, numeral and body arrive
 * as QVariant and are read with toString(), so a null one becomes empty text. Line ends are
 * written as CR LF throughout.
 */
#include "feast/feasttexts.h"

namespace FeastTexts {

namespace {

const QString crlf = QStringLiteral("\r\n");

// Numbers in the question keep the blank where a minus sign would stand.
QString signedNumber(int n)
{
    // 3 gives " 3" and -3 gives "-3", so a caller can append the result straight after a word.
    return (n < 0 ? QString() : QStringLiteral(" ")) + QString::number(n);
}

} // namespace

// Two indexes close in from the ends; on a text of blanks alone they meet and the result is empty.
// Unlike QString::trimmed(), tabs and line breaks stay.
QString trimBlanks(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == QLatin1Char(' '))
        ++first;
    while (last > first && text.at(last - 1) == QLatin1Char(' '))
        --last;
    return text.mid(first, last - first);
}

QString selectLine(const QVariant &page, const QVariant &body)
{
    // The cut comes before the line breaks are replaced, so a CR LF uses up two of the 70
    // characters but shows as one blank.
    QString start = trimBlanks(body.toString()).left(lineTextLength);
    // A list line is one line: a paragraph break inside the first words shows as a blank.
    start.replace(crlf, QStringLiteral(" "));
    // Pairs are gone by now, so these two catch a lone CR or LF; run first, they would turn each
    // pair into two blanks.
    start.replace(QLatin1Char('\r'), QLatin1Char(' '));
    start.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return QStringLiteral("Page: ") + trimBlanks(page.toString()) + QStringLiteral("    ") + start
           + QStringLiteral("...");
}

// The numeral is trimmed, while body and page go in as they are.
QString writing(const QString &community, const QString &feastText, const QVariant &roman, const QVariant &body,
                const QVariant &page)
{
    return community + QStringLiteral("  -  The Feast of ") + feastText + crlf + crlf
           + trimBlanks(roman.toString()) + QStringLiteral("  ") + body.toString() + crlf + crlf
           + QStringLiteral("Lumivane") + QStringLiteral(" p.") + page.toString();
}

QString fileText(const QStringList &feastWritings)
{
    const QString marker = QString::fromLatin1(pageBreakMarker);
    QString text;
    // The last writing gets a marker too, and a list with nothing beyond element 0 gives an empty
    // text.
    for (qsizetype i = 1; i < feastWritings.size(); ++i)
        text += feastWritings.at(i) + crlf + crlf + marker + crlf + crlf;
    return text;
}

QString fewerFoundQuestion(int found, int requested)
{
    return QStringLiteral("Only") + signedNumber(found) + QStringLiteral(" Writtings were found, while you requested ")
           + signedNumber(requested) + crlf + crlf + QStringLiteral("Continue on?");
}

QString doneMessage(const QString &path)
{
    return QStringLiteral("Done. Now exit this program and go to your copy of Microsoft Word, or Lotus Word Pro, "
                          "or WordPerfect etc. and load the file: ")
           + crlf + crlf + path + QStringLiteral(" to edit it.");
}

} // namespace FeastTexts
