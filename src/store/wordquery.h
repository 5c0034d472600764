#pragma once

#include "wordtokenizer.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

// What a search by word forms asks for: every term, a word or a "quoted phrase", in any of its forms,
// and for `A NEAR B` the two within ten words of each other. Words are cut and stemmed by the word
// index's own tokenizer, so a section matches here exactly when the index says it does.
class WordQuery
{
public:
    // At most this many words between the two sides of a NEAR.
    static constexpr int nearWords = 10;

    // The text as typed; its terms are folded (plainfold.h) and cut into words by `stemmer`.
    static WordQuery parse(QStringView text, const WordTokenizer &stemmer);

    bool isEmpty() const { return m_terms.empty(); }
    // The FTS5 expression for the word index (bound as a parameter, never spliced into SQL).
    QString matchExpression() const;

    // Where a section's folded text first answers the query, its words cut and stemmed by `stemmer`:
    // the earliest term's earliest match, from its first word's start to its last word's end, in
    // UTF-16 units of `folded`. Nothing when the text does not hold every term, or a NEAR is not met.
    // The words are read only until that is decided.
    struct Match
    {
        int start = 0;
        int end = 0;
    };
    std::optional<Match> firstIn(QStringView folded, const WordTokenizer &stemmer) const;

    // For best matches first on a scan: how often each term stands in the words.
    std::vector<int> termCounts(const std::vector<WordTokenizer::Token> &words) const;
    std::size_t termCount() const { return m_terms.size(); }

    // The words of the query as typed, folded, for "did you mean".
    const std::vector<QString> &typedWords() const { return m_typed; }

private:
    struct Term
    {
        std::vector<QString> stems; // more than one: a phrase
        std::vector<QByteArray> utf8; // the same, as the tokenizer gives words
    };
    std::vector<int> startsOf(const Term &term, const std::vector<WordTokenizer::Token> &words) const;

    std::vector<Term> m_terms;
    std::vector<std::pair<std::size_t, std::size_t>> m_near; // pairs of term indexes
    std::vector<QString> m_typed;
};
