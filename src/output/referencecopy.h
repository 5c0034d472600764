#pragma once

#include "reading/pagesections.h"

#include <QString>
#include <QVariant>
#include <vector>

// Edit, Copy with Reference: a passage followed by a line naming the book, the section and the page it
// comes from, as plain text and as HTML with the line in italics.
namespace ReferenceCopy {

// "— Lumivane: Study Tool, Section XII, p. 34"; a section without a numeral names the page alone.
QString referenceLine(const QString &title, const QVariant &roman, qint64 page);
// The same for a passage over the sections `covered`, in page order: the first and the last numeral
// among them and their pages, "— Lumivane: Study Tool, Sections XII–XIV, pp. 34–35".
QString referenceLine(const QString &title, const std::vector<PageSection> &covered);

// The sections of the page whose text the passage at `start`, `length` of `pageText` shows: line breaks
// and blanks at its ends do not count, so a selection that takes in the break before a section stays
// with the section it is in.
std::vector<PageSection> coveredBy(const std::vector<PageSection> &sections, const QString &pageText, int start,
                                   int length);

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
