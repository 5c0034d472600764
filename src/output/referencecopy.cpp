#include "output/referencecopy.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QRegularExpression>

namespace ReferenceCopy {

QString referenceLine(const QString &title, const QVariant &roman, qint64 page)
{
    QString line = QStringLiteral("\u2014 ") + title;
    const QString numeral = roman.isValid() ? roman.toString().trimmed() : QString();
    if (!numeral.isEmpty())
        line += QStringLiteral(", Section ") + numeral;
    return line + QStringLiteral(", p. ") + QString::number(page);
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
