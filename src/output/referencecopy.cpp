#include "output/referencecopy.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace ReferenceCopy {

namespace {

QString numeralOf(const QVariant &roman)
{
    return roman.isValid() ? roman.toString().trimmed() : QString();
}

} // namespace

QString referenceLine(const QString &title, const QVariant &roman, qint64 page)
{
    return referenceLine(title, std::vector<PageSection>{PageSection{-1, roman, page, 0}});
}

QString referenceLine(const QString &title, const std::vector<PageSection> &covered)
{
    QString line = QStringLiteral("\u2014 ") + title;
    if (covered.empty())
        return line;
    QStringList numerals;
    for (const PageSection &section : covered) {
        if (const QString numeral = numeralOf(section.roman); !numeral.isEmpty())
            numerals.append(numeral);
    }
    const QString dash = QStringLiteral("\u2013");
    if (!numerals.isEmpty() && numerals.constFirst() == numerals.constLast())
        line += QStringLiteral(", Section ") + numerals.constFirst();
    else if (!numerals.isEmpty())
        line += QStringLiteral(", Sections ") + numerals.constFirst() + dash + numerals.constLast();
    const qint64 first = covered.front().page;
    const qint64 last = covered.back().page;
    if (first == last)
        return line + QStringLiteral(", p. ") + QString::number(first);
    return line + QStringLiteral(", pp. ") + QString::number(first) + dash + QString::number(last);
}

std::vector<PageSection> coveredBy(const std::vector<PageSection> &sections, const QString &pageText, int start,
                                   int length)
{
    int begin = qBound(0, start, int(pageText.size()));
    int end = qBound(begin, start + length, int(pageText.size()));
    while (begin < end && pageText.at(begin).isSpace())
        ++begin;
    while (end > begin && pageText.at(end - 1).isSpace())
        --end;
    const PageSection *first = PageSections::holding(sections, begin);
    const PageSection *last = PageSections::holding(sections, std::max(begin, end - 1));
    if (!first || !last)
        return {};
    return std::vector<PageSection>(first, last + 1);
}

Copied of(const QString &passage, const QString &reference)
{
    QString kept = passage;
    while (!kept.isEmpty() && (kept.back() == u'\r' || kept.back() == u'\n'))
        kept.chop(1);
    Copied copied;
    copied.text = kept + QStringLiteral("\r\n") + reference;

    // Paragraphs as the page shows them (a blank line between), single line breaks kept inside them.
    static const QRegularExpression blankLine(QStringLiteral("(?:\r\n|\r|\n)[ \t]*(?:\r\n|\r|\n)+"));
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QString html;
    for (const QString &paragraph : kept.split(blankLine)) {
        QString escaped = paragraph.toHtmlEscaped();
        escaped.replace(lineBreak, QStringLiteral("<br>"));
        html += QStringLiteral("<p>") + escaped + QStringLiteral("</p>");
    }
    copied.html = html + QStringLiteral("<p><i>") + reference.toHtmlEscaped() + QStringLiteral("</i></p>");
    return copied;
}

void copy(const Copied &copied)
{
    auto *data = new QMimeData;
    data->setText(copied.text);
    data->setHtml(copied.html);
    QGuiApplication::clipboard()->setMimeData(data);
}

} // namespace ReferenceCopy
