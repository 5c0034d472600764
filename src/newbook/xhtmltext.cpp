/*
 * Walks an XHTML document with a streaming XML parser and passes its headings, paragraphs and page
 * starts to a BookAssembler. Each element is sorted into a kind, which is pushed on a stack at its
 * start and popped at its end to undo what the start did. Text gathers until a block boundary
 * flushes it as a paragraph; heading text is kept apart and handed over when the heading ends.
 * List, quote and preformatted state shapes the text on the way.
 */
#include "xhtmltext.h"

#include "textinput.h"

#include <QStringList>
#include <QXmlStreamEntityResolver>
#include <QXmlStreamReader>

#include <vector>

namespace XhtmlText {
namespace {

// XHTML files use HTML's entities without declaring them; a file that declares its own is read as XML.
class HtmlEntities : public QXmlStreamEntityResolver
{
public:
    // The null string given for an unknown name tells the parser that the entity stays unresolved.
    QString resolveUndeclaredEntity(const QString &name) override { return TextInput::namedEntity(name); }
};

// A kind says what an element does to the gathered text: Inline lets it run on, Cell adds a blank,
// and the others end the paragraph before them.
enum class Kind { Inline, Block, Heading, ListItem, OrderedList, UnorderedList, Quote, Preformatted, Cell };

Kind kindOf(QStringView name)
{
    static const QHash<QString, Kind> kinds = {
        {QStringLiteral("h1"), Kind::Heading},      {QStringLiteral("h2"), Kind::Heading},
        {QStringLiteral("h3"), Kind::Heading},      {QStringLiteral("li"), Kind::ListItem},
        {QStringLiteral("ol"), Kind::OrderedList},  {QStringLiteral("ul"), Kind::UnorderedList},
        {QStringLiteral("blockquote"), Kind::Quote}, {QStringLiteral("pre"), Kind::Preformatted},
        {QStringLiteral("td"), Kind::Cell},         {QStringLiteral("th"), Kind::Cell},
    };
    // h4 to h6 stand here and not among the headings, so they end as paragraphs and start no
    // section.
    static const QStringList blocks = {
        QStringLiteral("p"),       QStringLiteral("div"),     QStringLiteral("h4"),      QStringLiteral("h5"),
        QStringLiteral("h6"),      QStringLiteral("dt"),      QStringLiteral("dd"),      QStringLiteral("dl"),
        QStringLiteral("tr"),      QStringLiteral("table"),   QStringLiteral("section"), QStringLiteral("article"),
        QStringLiteral("aside"),   QStringLiteral("header"),  QStringLiteral("footer"),  QStringLiteral("figure"),
        QStringLiteral("figcaption"), QStringLiteral("caption"), QStringLiteral("address"), QStringLiteral("nav"),
        QStringLiteral("hr"),      QStringLiteral("body"),    QStringLiteral("main"),    QStringLiteral("center"),
    };
    const auto found = kinds.constFind(name.toString());
    if (found != kinds.cend())
        return *found;
    // An element in neither table is taken as inline, so its words are kept and run on with those
    // around it.
    return blocks.contains(name) ? Kind::Block : Kind::Inline;
}

// Elements whose text is no part of the book's.
bool isSkipped(QStringView name)
{
    return name == u"head" || name == u"script" || name == u"style" || name == u"title" || name == u"svg"
           || name == u"math" || name == u"object" || name == u"rt" || name == u"rp";
}

class Reader
{
public:
    Reader(const PageTargets &pages, BookAssembler &book) : m_pages(pages), m_book(book) {}

    StoreResult read(const QByteArray &xhtml)
    {
        QXmlStreamReader xml(xhtml);
        HtmlEntities entities;
        xml.setEntityResolver(&entities);
        // Looked up before parsing begins, so that this page starts ahead of all the document's
        // text.
        if (const auto start = m_pages.constFind(QString()); start != m_pages.cend())
            m_book.pageStarts(*start);
        while (!xml.atEnd()) {
            switch (xml.readNext()) {
            case QXmlStreamReader::StartElement:
                startElement(xml);
                break;
            case QXmlStreamReader::EndElement:
                endElement();
                break;
            case QXmlStreamReader::Characters:
                // Blanks between blocks are dropped, or flush() would find text where there is
                // only indentation. Once words have come they are kept: in "<b>a</b> <i>b</i>" the
                // blank is what separates a from b.
                if (!xml.isWhitespace() || !m_inHeading.isEmpty() || !m_text.isEmpty())
                    addText(xml.text());
                break;
            case QXmlStreamReader::EntityReference:
                addText(xml.text());
                break;
            default:
                break;
            }
        }
        // The parser also reports its end on an error, so the loop alone does not tell success.
        // Paragraphs passed on before the fault stay in the assembler.
        if (xml.hasError()) {
            return StoreResult::failure(
                QStringLiteral("not well-formed XML (line %1: %2)").arg(xml.lineNumber()).arg(xml.errorString()));
        }
        flush();
        return {};
    }

private:
    void startElement(QXmlStreamReader &xml)
    {
        const QStringView name = xml.name();
        // Checked before the skipping below, so the id of a skipped element still marks its page,
        // though ids inside it are not seen. Gathered text is not flushed first: an id in
        // mid-paragraph is announced before the paragraph that holds it.
        if (const QStringView id = xml.attributes().value(QLatin1String("id")); !id.isEmpty()) {
            if (const auto page = m_pages.constFind(id.toString()); page != m_pages.cend())
                m_book.pageStarts(*page);
        }
        // The skip also consumes the end tag, so nothing may be pushed on the stack for it.
        if (isSkipped(name)) {
            // Read past it in the parser's own loop; its text is never gathered.
            xml.skipCurrentElement();
            return;
        }
        if (name == u"br") {
            if (m_inHeading.isNull())
                m_text += QLatin1Char('\n');
            else
                m_inHeading += QLatin1Char(' ');
            // Even "<br/>" brings an end element, which needs an entry of its own to pop; without
            // one it would close the element around it.
            m_stack.push_back(Kind::Inline);
            return;
        }
        const Kind kind = kindOf(name);
        m_stack.push_back(kind);
        switch (kind) {
        case Kind::Inline:
            break;
        case Kind::Cell:
            // The row is the block, so cells a and b of one row become the paragraph "a b". A
            // blank does not use up a waiting list mark.
            addText(u" ");
            break;
        case Kind::Heading:
            flush();
            m_inHeading = QStringLiteral("");
            break;
        case Kind::ListItem:
            flush();
            m_mark = listMark();
            break;
        case Kind::OrderedList:
            flush();
            // The first item counts this up to 1.
            m_counters.push_back(0);
            break;
        case Kind::UnorderedList:
            flush();
            m_counters.push_back(-1);
            break;
        case Kind::Quote:
            // What came before the quote has to go out first, or it would be indented with it.
            flush();
            ++m_quotes;
            break;
        case Kind::Preformatted:
            flush();
            ++m_preformatted;
            break;
        case Kind::Block:
            flush();
            break;
        }
    }

    void endElement()
    {
        if (m_stack.empty())
            return;
        const Kind kind = m_stack.back();
        m_stack.pop_back();
        switch (kind) {
        case Kind::Inline:
        case Kind::Cell:
            break;
        case Kind::Heading:
            // Handed over before the string turns null, which sends the text that follows back to
            // m_text.
            m_book.heading(m_inHeading);
            m_inHeading = QString();
            break;
        case Kind::OrderedList:
        case Kind::UnorderedList:
            flush();
            // Dropping the inner list's counter lets the outer one go on: if its last item was 2,
            // the next is 3.
            if (!m_counters.empty())
                m_counters.pop_back();
            break;
        case Kind::Quote:
            flush();
            --m_quotes;
            break;
        case Kind::Preformatted:
            flush();
            --m_preformatted;
            break;
        case Kind::ListItem:
            // The item's text goes out first; then a mark no words have claimed is dropped, so
            // that it does not pass to the next paragraph.
            flush();
            m_mark.clear();
            break;
        case Kind::Block:
            flush();
            break;
        }
    }

    // Advances the innermost list's counter, so it may be called only once for each item.
    QString listMark()
    {
        if (m_counters.empty() || m_counters.back() < 0)
            return QStringLiteral("\u2022 ");
        return QString::number(++m_counters.back()) + QStringLiteral(". ");
    }

    void addText(QStringView text)
    {
        if (!m_inHeading.isNull()) {
            m_inHeading += text;
            return;
        }
        // A list item's mark goes before its first words, in whichever block of the item they stand.
        if (!m_mark.isEmpty() && !text.trimmed().isEmpty()) {
            m_text += m_mark;
            m_mark.clear();
        }
        // Line ends and tabs stay as they are here, and flush() splits at those line ends.
        if (m_preformatted > 0) {
            m_text += text;
            return;
        }
        // Line ends in the markup are blanks; only a <br> breaks a line.
        for (const QChar c : text)
            m_text += (c == u'\n' || c == u'\r' || c == u'\t') ? QChar(u' ') : c;
    }

    // Outside preformatted text each line has its runs of blanks made one, and a no-break space
    // counts as a blank too. Since the quote and preformatted counts are read here, callers flush
    // before changing them. Quotes indent by four spaces at any depth.
    void flush()
    {
        if (m_text.isEmpty())
            return;
        QStringList lines = m_text.split(QLatin1Char('\n'));
        m_text.clear();
        const QString indent = m_quotes > 0 ? QStringLiteral("    ") : QString();
        for (QString &line : lines) {
            line = m_preformatted > 0 ? line : line.simplified();
            while (line.endsWith(QLatin1Char(' ')))
                line.chop(1);
            if (!line.isEmpty())
                line.prepend(indent);
        }
        m_book.paragraph(lines.join(QLatin1Char('\n')));
    }

    const PageTargets &m_pages;
    BookAssembler &m_book;
    // One entry for each open element that is not skipped, so that an end tag finds the kind its
    // start tag was given.
    std::vector<Kind> m_stack;
    std::vector<int> m_counters; // one per list: the last number given, -1 for a list of bullets
    QString m_text;
    QString m_mark; // the mark of the list item whose words have not come yet
    QString m_inHeading; // null outside a heading
    // Counts, because these elements can be nested and only the outermost end returns to plain
    // text.
    int m_quotes = 0;
    int m_preformatted = 0;
};

} // namespace

// A new Reader for each document, so no open list, quote or heading carries over; what has been
// read so far lives in the assembler.
StoreResult read(const QByteArray &xhtml, const PageTargets &pages, BookAssembler &book)
{
    return Reader(pages, book).read(xhtml);
}

} // namespace XhtmlText
