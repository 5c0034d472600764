#pragma once

#include "importedbook.h"

#include <QString>
#include <QStringList>

// Turns a file's headings and paragraphs, in reading order, into a book's sections: each heading starts a
// section named by it (text before the first heading makes a section without a numeral), and each section
// begins on the page its heading falls on, from the file's own page list or at one page every
// charactersPerPage characters of text. A book of more sections than a book holds has neighbours joined.
class BookAssembler
{
public:
    static constexpr int charactersPerPage = 1800;
    enum class Paging { ByCharacters, ByPageList };

    explicit BookAssembler(Paging paging = Paging::ByCharacters) : m_paging(paging) {}

    // A heading of blanks only starts nothing.
    void heading(const QString &text);
    // One paragraph; its lines, if it has several, are joined with CR LF. Blank paragraphs are dropped.
    void paragraph(const QString &text);
    // From here the file is on this page (its page list); a page below the current one is not gone back to.
    void pageStarts(qint64 page);

    qint64 textCharacters() const { return m_characters; }
    int sectionCount() const { return int(m_sections.size()); }

    // The sections, IDs from 1, joined where more than a book holds.
    ImportedBook finish(QString title);

private:
    struct Draft
    {
        QString numeral; // null for the section before the first heading
        qint64 page = 1;
        QStringList paragraphs;
    };
    qint64 currentPage() const;
    static void joinToFit(std::vector<Draft> &drafts, QStringList &notices);

    Paging m_paging;
    std::vector<Draft> m_sections;
    qint64 m_characters = 0;
    qint64 m_listedPage = 1;
};
