#include "app/textbox.h"

#include <QTextBlock>
#include <QTextCursor>

namespace {

QString toDocumentText(const QString &crlfText)
{
    QString plain = crlfText;
    plain.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return plain;
}

QString toCrlfText(const QString &documentText)
{
    QString text = documentText;
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    text.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    return text;
}

} // namespace

TextBox::TextBox(QWidget *parent) : QPlainTextEdit(parent)
{
    // Tab moves on to the next control, as in the other boxes of the window; otherwise a keyboard user
    // who enters the note pane could never leave it.
    setTabChangesFocus(true);
    // A lone CR in a stored text would otherwise be shown as a line break and miscount offsets.
    connect(this, &QPlainTextEdit::textChanged, this, [this] { m_text = toCrlfText(toPlainText()); });
}

void TextBox::setText(const QString &crlfText)
{
    setPlainText(toDocumentText(crlfText));
    // Also set here, so that m_text follows the document even while the box's signals are blocked.
    m_text = toCrlfText(toPlainText());
}

QString TextBox::text() const
{
    return m_text;
}

int TextBox::toDocumentPosition(const QString &crlfText, int offset)
{
    offset = qBound(0, offset, static_cast<int>(crlfText.size()));
    // Only pairs wholly before the offset are taken off: in "a\r\nb" offset 3 becomes position 2,
    // and so does offset 2, between CR and LF.
    int pairs = 0;
    for (int i = 0; i + 1 < offset; ++i) {
        if (crlfText.at(i) == QLatin1Char('\r') && crlfText.at(i + 1) == QLatin1Char('\n')) {
            ++pairs;
            ++i;
        }
    }
    return offset - pairs;
}

int TextBox::toTextOffset(const QString &crlfText, int position)
{
    int offset = 0;
    int seen = 0;
    // A pair is one step: position 2 in "a\r\nb" gives offset 3. A position past the end gives the
    // text's size.
    while (offset < crlfText.size() && seen < position) {
        if (crlfText.at(offset) == QLatin1Char('\r') && offset + 1 < crlfText.size()
            && crlfText.at(offset + 1) == QLatin1Char('\n'))
            offset += 2;
        else
            ++offset;
        ++seen;
    }
    return offset;
}

int TextBox::selStart() const
{
    return toTextOffset(m_text, textCursor().selectionStart());
}

int TextBox::selLength() const
{
    const QTextCursor c = textCursor();
    return toTextOffset(m_text, c.selectionEnd()) - toTextOffset(m_text, c.selectionStart());
}

void TextBox::setSelection(int start, int length)
{
    // The start is bounded first, because the room left for the length depends on it.
    start = qBound(0, start, static_cast<int>(m_text.size()));
    length = qBound(0, length, static_cast<int>(m_text.size()) - start);
    QTextCursor c(document());
    c.setPosition(toDocumentPosition(m_text, start));
    c.setPosition(toDocumentPosition(m_text, start + length), QTextCursor::KeepAnchor);
    setTextCursor(c);
}

void TextBox::setSelLength(int length)
{
    setSelection(selStart(), length);
}
