#pragma once

#include "findall/findallmatch.h"
#include "findall/findallrequest.h"
#include "store/wordquery.h"
#include "store/wordtokenizer.h"

#include <memory>
#include <optional>

// Where a Find All request first matches a section's body, in the body's own characters, whichever
// way it looks: exactly (the find's pattern), ignoring accents (the pattern over the folded texts), or
// by word forms (the words of the text, cut and stemmed by the word index's tokenizer).
class FindAllFinder
{
public:
    // `stemmer` is needed for word forms only, and kept by the finder.
    FindAllFinder(const FindAllRequest &request, std::unique_ptr<WordTokenizer> stemmer);

    // The folded LIKE pattern whose index candidates hold every match (not for word forms).
    QString candidatePattern() const { return m_candidatePattern; }
    // The words looked for (word forms), or the words to rank by (the others).
    const WordQuery &words() const { return m_words; }
    bool byWords() const { return m_byWords; }

    FindAllMatch::Span first(QStringView body) const;

private:
    FindAllMatch::Span firstFolded(QStringView body) const;
    FindAllMatch::Span firstInWords(QStringView body) const;

    bool m_byWords = false;
    bool m_folding = false;
    bool m_patternFoldsToItself = false; // the text has no marks, apostrophes or dashes to fold
    QString m_candidatePattern;
    FindAllMatch::Matcher m_exact;  // on the body as it stands
    FindAllMatch::Matcher m_folded; // on the folded body
    std::unique_ptr<WordTokenizer> m_stemmer;
    WordQuery m_words;
};
