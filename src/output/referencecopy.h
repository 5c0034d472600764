#pragma once

#include <QString>
#include <QVariant>

// Edit, Copy with Reference: a passage followed by a line naming the book, the section and the page it
// comes from, as plain text and as HTML with the line in italics.
namespace ReferenceCopy {

// "— Lumivane: Study Tool, Section XII, p. 34"; a section without a numeral names the page alone.
QString referenceLine(const QString &title, const QVariant &roman, qint64 page);

struct Copied
{
    QString text;
    QString html;
};
// The passage without its trailing line breaks, then the reference on a line of its own.
Copied of(const QString &passage, const QString &reference);

// Puts both forms on the clipboard, replacing what was there.
void copy(const Copied &copied);

} // namespace ReferenceCopy
