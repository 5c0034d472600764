/*
 * Builds a screen page from consecutive book sections: numeral lines, bodies and separators are
 * joined, cut for display and given a caption. compose() drives the other steps.
 * PageSections::of() measures the same numeralLine() and sectionText() strings to place its
 * sections, so text joined in compose() by other means would put those offsets out.
 */
#include "reading/pagecomposer.h"

#include "store/bookfacts.h"

#include <algorithm>

namespace PageComposer {

QString sectionText(const QVariant &body)
{
    QString text = body.isValid() ? body.toString() : QString();
    // The separator follows a Null body and the last section too, so a section without text still
    // takes four characters.
    text += QLatin1String(sectionSeparator);
    return text;
}

QString numeralLine(const QVariant &roman, bool numeralsShown)
{
    if (!numeralsShown || !roman.isValid())
        return {};
    const QString numeral = roman.toString().trimmed();
    return numeral.isEmpty() ? QString() : numeral + QLatin1String("\r\n");
}

QString truncatedForDisplay(const QString &pageText)
{
    // Exactly 31500 characters pass uncut. A longer text ends up above the limit again once the
    // warning is added, which is why shownLength() takes the smaller of size and limit.
    if (pageText.size() <= displayLimit)
        return pageText;
    return pageText.left(displayLimit)
           + QLatin1String("\r\n\r\n-----------------\r\n"
                           "WARNING: You requested more than 32,000 characters, which is more than can be "
                           "displayed. This output has been truncated to 31500 characters.");
}

QString caption(const QVariant &roman, const QString &fromPage, const QString &toPage, bool queryActive,
                const QString &bookName)
{
    QString section;
    if (roman.isValid() && !roman.toString().isEmpty())
        section = QLatin1String(" - Section: ") + roman.toString();
    const QString title = bookName + section;
    // The pages are compared as text, as the caption prints them.
    if (toPage == fromPage || queryActive)
        return title + QLatin1String("  p.") + fromPage;
    return title + QLatin1String("  pp.") + fromPage + QLatin1Char('-') + toPage;
}

QString captionName(const QString &title)
{
    if (title.isEmpty() || title == QLatin1StringView(BookFacts::sampleTitle))
        return QStringLiteral("Lumivane");
    return title;
}

int shownLength(const Page &page)
{
    return static_cast<int>(std::min<qsizetype>(page.text.size(), displayLimit));
}

} // namespace PageComposer

namespace PageComposer {

Page compose(const std::vector<BookSection> &rows, int perPage, bool queryActive, const QString &bookName,
             bool numeralsShown)
{
    Page page;
    if (rows.empty())
        return page;
    // A `perPage` of zero or less still shows one section.
    const std::size_t shown = std::min(rows.size(), static_cast<std::size_t>(std::max(perPage, 1)));
    QString pageText;
    for (std::size_t i = 0; i < shown; ++i)
        pageText += numeralLine(rows[i].roman, numeralsShown) + sectionText(rows[i].body);
    const BookSection &first = rows.front();
    // The caller has to pass one row more than it wants shown for the end page to be the next
    // page's start: with three per page, four rows use rows[3], but three rows fall back on
    // rows[2].
    const BookSection &end = rows.size() > shown ? rows[shown] : rows[shown - 1];
    page.sectionId = first.id;
    page.roman = first.roman;
    page.firstPage = QVariant::fromValue(first.page);
    page.endPage = QString::number(end.page);
    page.text = truncatedForDisplay(pageText);
    page.caption = caption(first.roman, page.firstPage.toString(), page.endPage, queryActive, bookName);
    page.note = first.note;
    return page;
}

} // namespace PageComposer
