#include "bookassembler.h"

#include "store/bookschema.h"

#include <QLocale>

#include <algorithm>

void BookAssembler::heading(const QString &text)
{
    const QString numeral = text.simplified();
    if (numeral.isEmpty())
        return;
    m_sections.push_back({numeral, currentPage(), {}});
}

void BookAssembler::paragraph(const QString &text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    while (!lines.isEmpty() && lines.constFirst().trimmed().isEmpty())
        lines.removeFirst();
    while (!lines.isEmpty() && lines.constLast().trimmed().isEmpty())
        lines.removeLast();
    if (lines.isEmpty())
        return;
    if (m_sections.empty())
        m_sections.push_back({QString(), currentPage(), {}});
    const QString joined = lines.join(QStringLiteral("\r\n"));
    m_sections.back().paragraphs.append(joined);
    m_characters += joined.size();
}

void BookAssembler::pageStarts(qint64 page)
{
    m_listedPage = std::max(m_listedPage, page);
}

qint64 BookAssembler::currentPage() const
{
    if (m_paging == Paging::ByPageList)
        return m_listedPage;
    return 1 + m_characters / charactersPerPage;
}

void BookAssembler::joinToFit(std::vector<Draft> &drafts, QStringList &notices)
{
    const qsizetype limit = BookSchema::maxSectionId;
    const qsizetype count = qsizetype(drafts.size());
    if (count <= limit)
        return;
    // Every group takes the same share of neighbours, so the joins are spread through the whole book;
    // a section that loses its numeral keeps it as the first line of its text.
    std::vector<Draft> joined;
    joined.reserve(std::size_t(limit));
    for (qsizetype group = 0; group < limit; ++group) {
        const qsizetype from = group * count / limit;
        const qsizetype to = (group + 1) * count / limit;
        Draft draft = std::move(drafts[std::size_t(from)]);
        for (qsizetype i = from + 1; i < to; ++i) {
            Draft &next = drafts[std::size_t(i)];
            if (!next.numeral.isNull())
                draft.paragraphs.append(next.numeral);
            draft.paragraphs.append(next.paragraphs);
        }
        joined.push_back(std::move(draft));
    }
    drafts = std::move(joined);
    const QLocale english(QLocale::English);
    notices.append(QStringLiteral("The file has %1 sections, more than the %2 a book holds, so neighbouring "
                                  "sections were joined into %2.")
                       .arg(english.toString(count), english.toString(limit)));
}

ImportedBook BookAssembler::finish(QString title)
{
    ImportedBook book;
    book.title = title.simplified();
    joinToFit(m_sections, book.notices);
    book.sections.reserve(m_sections.size());
    qint64 id = 0;
    for (Draft &draft : m_sections) {
        const QVariant roman = draft.numeral.isNull() ? QVariant() : QVariant(draft.numeral);
        book.sections.push_back({++id, roman, draft.page, draft.paragraphs.join(QStringLiteral("\r\n\r\n")), {}});
    }
    m_sections.clear();
    return book;
}
