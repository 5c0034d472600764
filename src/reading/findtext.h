#pragma once

#include "store/bookfield.h"
#include "store/criteria.h"
#include "store/bytefinder.h"
#include "store/foldedfinder.h"

#include <QMetaType>
#include <QRegularExpression>
#include <QString>
#include <QStringView>
#include <string>
#include <vector>

// A run of characters in a text, counted in the text's own CR LF form.
struct TextSpan
{
    int start = -1; // -1: nothing
    int length = 0;

    bool isFound() const { return start >= 0; }
    int end() const { return start + length; }
    friend bool operator==(const TextSpan &, const TextSpan &) = default;
};

// What the reader looks for: the text as the find box holds it and whether only a whole word will do.
// Every finder takes its rules from here, so that the find in the page, the find through the book and
// Find All agree on what is looked for and where it stands.
class FindText
{
public:
    FindText() = default;
    explicit FindText(QString typed, bool wholeWord = false) : m_typed(std::move(typed)), m_wholeWord(wholeWord) {}

    // Leading and trailing blanks, and only blanks, go: a tab or a line break the reader typed stays.
    static QString stripBlanks(const QString &text);

    const QString &typed() const { return m_typed; }
    bool wholeWord() const { return m_wholeWord; }
    // Nothing but blanks was typed.
    bool isEmpty() const { return stripBlanks(m_typed).isEmpty(); }

    // What is looked for: the typed text without its blanks, with one blank on either side for a whole word.
    QString pattern() const;
    // The same find as the find box shows it once a find has run: its text is the pattern.
    FindText searched() const { return FindText(pattern(), m_wholeWord); }
    // The pattern anywhere in `field`, its own pattern characters still acting as patterns.
    Criteria criteria(BookField field = BookField::Body) const;
    static Criteria containing(BookField field, const QString &text);
    // Why the store would refuse the pattern (a '[' never closed); empty when it takes it.
    QString patternError() const;

    // What a page composed by any move marks: the first place the text as typed stands, once it is two
    // characters or more (one letter would mark nearly every page).
    TextSpan markedIn(QStringView pageText) const;

    friend bool operator==(const FindText &, const FindText &) = default;

    // Where a pattern stands in a text, as the store's "*pattern*" matches it: letter case ignored as the
    // LIKE matcher ignores it, and *, ?, # and [..] acting as patterns. Made once, asked of many texts.
    class Matcher
    {
    public:
        explicit Matcher(const QString &pattern);
        // The leftmost match that begins at `from` or later.
        TextSpan first(QStringView text, qsizetype from = 0) const;
        // The rightmost match that begins at `lastStart` or before.
        TextSpan last(QStringView text, qsizetype lastStart) const;

        // The leftmost match in text held as UTF-8, where the bytes alone can tell: for a pattern of
        // ASCII characters only, its first byte (`at`) and its length (in bytes and characters alike).
        // Undecided where they cannot (another pattern, or a character outside ASCII that folds into
        // one of its letters before the place found): decode the text and ask first().
        struct InBytes
        {
            enum class Answer { Found, None, Undecided } answer = Answer::Undecided;
            qsizetype at = -1;
            qsizetype length = 0;
        };
        InBytes firstInUtf8(QByteArrayView text) const;

    private:
        bool m_literal = true;
        FoldedFinder m_finder;
        bool m_bytesDirect = false;
        ByteFinder m_bytes;
        std::vector<std::string> m_widerForms; // UTF-8 forms outside ASCII that fold into the pattern
        QRegularExpression m_expression;
    };

private:
    QString m_typed;
    bool m_wholeWord = false;
};

Q_DECLARE_METATYPE(FindText)
