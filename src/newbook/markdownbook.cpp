/*
 * Turns Markdown into the headings and paragraphs of a BookAssembler by answering md4c's callbacks
 * as they come. Words gather in one buffer, or in a second one while a section heading is open,
 * and flush() hands the first over at block boundaries. The block callbacks also keep the list,
 * quote and code state that decides how a paragraph is marked and indented, so the quote and code
 * state changes only after a flush. Reading from a path first loads and decodes the file through
 * PlainTextBook.
 */
#include "markdownbook.h"

#include "plaintextbook.h"
#include "textinput.h"

#include <md4c.h>

#include <vector>

namespace MarkdownBook {
namespace {

class Reader
{
public:
    explicit Reader(BookAssembler &book) : m_book(book) {}

    void parse(const QByteArray &utf8)
    {
        // md4c takes plain C function pointers, so the lambdas capture nothing and the Reader
        // travels as the user data given to md_parse. They answer 0 to go on; any other value
        // would stop the parse.
        MD_PARSER parser{};
        // Without these flags the bars of a table and the '~~' around struck words would come
        // through as text.
        parser.flags = MD_FLAG_TABLES | MD_FLAG_STRIKETHROUGH;
        parser.enter_block = [](MD_BLOCKTYPE type, void *detail, void *self) {
            return static_cast<Reader *>(self)->enterBlock(type, detail);
        };
        parser.leave_block = [](MD_BLOCKTYPE type, void *, void *self) {
            return static_cast<Reader *>(self)->leaveBlock(type);
        };
        // Counted rather than flagged, as an image's description can itself hold an image. Other
        // spans are let pass, which keeps the words of links and emphasis.
        parser.enter_span = [](MD_SPANTYPE type, void *, void *self) {
            if (type == MD_SPAN_IMG)
                ++static_cast<Reader *>(self)->m_images;
            return 0;
        };
        parser.leave_span = [](MD_SPANTYPE type, void *, void *self) {
            if (type == MD_SPAN_IMG)
                --static_cast<Reader *>(self)->m_images;
            return 0;
        };
        parser.text = [](MD_TEXTTYPE type, const MD_CHAR *text, MD_SIZE size, void *self) {
            static_cast<Reader *>(self)->addText(type, QString::fromUtf8(text, qsizetype(size)));
            return 0;
        };
        md_parse(utf8.constData(), MD_SIZE(utf8.size()), &parser, this);
        flush();
    }

private:
    int enterBlock(MD_BLOCKTYPE type, void *detail)
    {
        switch (type) {
        case MD_BLOCK_H:
            flush();
            // Empty and null differ here: an empty string opens a section heading, while a heading
            // of level 4 to 6 leaves it null and its words become a paragraph.
            if (static_cast<MD_BLOCK_H_DETAIL *>(detail)->level <= 3)
                m_heading = QStringLiteral("");
            break;
        case MD_BLOCK_UL:
            m_counters.push_back(-1);
            break;
        case MD_BLOCK_OL:
            // The counter holds the last number given: a list starting at 3 stores 2, and its
            // first item counts up to "3. ".
            m_counters.push_back(int(static_cast<MD_BLOCK_OL_DETAIL *>(detail)->start) - 1);
            break;
        case MD_BLOCK_LI:
            flush();
            m_mark = m_counters.empty() || m_counters.back() < 0 ? QStringLiteral("\u2022 ")
                                                                 : QString::number(++m_counters.back()) + QStringLiteral(". ");
            break;
        case MD_BLOCK_QUOTE:
            flush();
            ++m_quotes;
            break;
        case MD_BLOCK_CODE:
            flush();
            m_code = true;
            break;
        case MD_BLOCK_HTML:
            ++m_html;
            break;
        case MD_BLOCK_TD:
        case MD_BLOCK_TH:
            // Cells do not flush, only their row does, so the cells a and b end as one paragraph,
            // "a b".
            m_text += QLatin1Char(' ');
            break;
        default:
            flush();
            break;
        }
        return 0;
    }

    int leaveBlock(MD_BLOCKTYPE type)
    {
        switch (type) {
        case MD_BLOCK_H:
            if (!m_heading.isNull()) {
                m_book.heading(m_heading);
                // Null again, or the text after the heading would go on collecting in it.
                m_heading = QString();
            } else {
                flush();
            }
            break;
        case MD_BLOCK_UL:
        case MD_BLOCK_OL:
            if (!m_counters.empty())
                m_counters.pop_back();
            break;
        case MD_BLOCK_LI:
            flush();
            // An item without words must not leave its mark to the paragraph after it.
            m_mark.clear();
            break;
        case MD_BLOCK_QUOTE:
            // Flushed before the count drops, so that the quote's last text is still indented.
            flush();
            --m_quotes;
            break;
        case MD_BLOCK_CODE:
            flush();
            m_code = false;
            break;
        case MD_BLOCK_HTML:
            --m_html;
            break;
        case MD_BLOCK_TD:
        case MD_BLOCK_TH:
            break;
        default:
            flush();
            break;
        }
        return 0;
    }

    void addText(MD_TEXTTYPE type, const QString &text)
    {
        if (m_images > 0 || m_html > 0 || type == MD_TEXT_HTML)
            return;
        QString piece;
        switch (type) {
        case MD_TEXT_BR:
            // A heading stays on one line; elsewhere the newline lasts until flush() splits the
            // text at it.
            piece = m_heading.isNull() ? QStringLiteral("\n") : QStringLiteral(" ");
            break;
        case MD_TEXT_SOFTBR:
            piece = QStringLiteral(" ");
            break;
        case MD_TEXT_NULLCHAR:
            piece = QString(QChar::ReplacementCharacter);
            break;
        case MD_TEXT_ENTITY:
            piece = TextInput::entityText(text);
            break;
        default:
            piece = text;
            break;
        }
        if (!m_heading.isNull()) {
            m_heading += piece;
            return;
        }
        // A blank piece does not use up the mark, and once it is placed the item's later
        // paragraphs go without.
        if (!m_mark.isEmpty() && !piece.trimmed().isEmpty()) {
            m_text += m_mark;
            m_mark.clear();
        }
        m_text += piece;
    }

    // Code lines keep their inner spacing, while other lines have each run of blanks made one. A
    // quote is indented by four spaces however deep it is nested, and blank lines are left without
    // an indent.
    void flush()
    {
        if (m_text.isEmpty())
            return;
        QStringList lines = m_text.split(QLatin1Char('\n'));
        m_text.clear();
        const QString indent = m_quotes > 0 ? QStringLiteral("    ") : QString();
        for (QString &line : lines) {
            if (!m_code)
                line = line.simplified();
            while (line.endsWith(QLatin1Char(' ')))
                line.chop(1);
            if (!line.isEmpty())
                line.prepend(indent);
        }
        m_book.paragraph(lines.join(QLatin1Char('\n')));
    }

    BookAssembler &m_book;
    std::vector<int> m_counters;
    QString m_text;
    QString m_mark;
    QString m_heading; // null outside a heading that starts a section
    int m_quotes = 0;
    int m_images = 0;
    int m_html = 0;
    bool m_code = false;
};

} // namespace

void readText(const QByteArray &utf8, BookAssembler &book)
{
    Reader(book).parse(utf8);
}

ImportOutcome read(const QString &path, ImportedBook *book)
{
    QByteArray bytes;
    QString text;
    if (ImportOutcome loaded = PlainTextBook::load(path, QStringLiteral("Markdown file"), &bytes, &text); !loaded)
        return loaded;
    BookAssembler assembler;
    // Encoded anew from the decoded text, which has lost any byte order mark that would stand
    // before a first '#'.
    readText(text.toUtf8(), assembler);
    if (assembler.textCharacters() == 0)
        return PlainTextBook::holdsNoText(path, QStringLiteral("Markdown file"));
    *book = assembler.finish({});
    return {};
}

} // namespace MarkdownBook
