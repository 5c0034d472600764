#pragma once

#include "reading/page.h"
#include "store/booksection.h"

#include <QString>
#include <QVariant>
#include <vector>

// Composing a screen page: its text, its display cut and its caption. What the page marks is the reading
// session's to say.
namespace PageComposer {

inline constexpr int displayLimit = 31500;
inline constexpr const char *sectionSeparator = "\r\n\r\n";

// A section's contribution to the page text: its body (nothing for Null) and the separator.
QString sectionText(const QVariant &body);

// The line a section begins with when the reader shows numerals in the text: its numeral and a line break.
// Nothing when they are not shown, or for a section with no numeral or one of blanks only.
QString numeralLine(const QVariant &roman, bool numeralsShown);

// The page text as the page pane shows it: cut to the display limit with the warning behind it.
QString truncatedForDisplay(const QString &pageText);

// "Lumivane - Section: XII  pp.34-36", or the single-page form when both pages read the same or a
// query is in force; another book's name stands for "Lumivane" (captionName).
QString caption(const QVariant &roman, const QString &fromPage, const QString &toPage, bool queryActive,
                const QString &bookName = QStringLiteral("Lumivane"));

// What the caption calls the book with this title: the sample is "Lumivane", as it always was; any other
// book goes by its title.
QString captionName(const QString &title);

// The screen page that begins with rows.front(): its first `perPage` rows, the row after them (when
// there is one) naming the end page, which is therefore the page the next screen page begins on.
// Nothing for no rows. With `numeralsShown`, each section begins with its numeral line.
Page compose(const std::vector<BookSection> &rows, int perPage, bool queryActive,
             const QString &bookName = QStringLiteral("Lumivane"), bool numeralsShown = false);

// How much of a composed page's text is the book's own, before the warning of a cut.
int shownLength(const Page &page);

} // namespace PageComposer
