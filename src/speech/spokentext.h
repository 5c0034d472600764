#pragma once

#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

// What reading aloud says and where: the page text cut into sentences, and numerals as words.
namespace SpokenText {

// A run of the page text, counted in the page's own CR LF text.
struct Span
{
    int start = 0;
    int length = 0;
    int end() const { return start + length; }
    friend bool operator==(const Span &, const Span &) = default;
};

// The sentences of `text` from `from` on, each trimmed of the blanks and line ends around it; the first
// begins at the start of the word that holds `from`. Runs with no letter or digit (a lone dash, the
// blank lines between sections) are not sentences.
std::vector<Span> sentences(const QString &text, int from = 0);

// The value of a Roman numeral written the usual way in capitals ("XII" is 12; "IIII" and "xii" are none).
std::optional<int> romanValue(const QString &numeral);

// 1 to 3999 in English words: "twelve", "one hundred and eighty-four".
QString cardinalWords(int n);

// What is said as reading passes into a section: "Section twelve." for "XII", a numeral that is not
// Roman as it stands ("Psalms 23."), nothing for a section without one.
QString sectionAnnouncement(const QVariant &roman);

// A sentence as the engine is to say it: line ends and runs of blanks as one blank, and a Roman numeral
// after a word that counts parts of a book ("chapter XII", "Section IV") in words.
QString forSpeech(const QString &sentence);

// `text` as SSML for an engine that tells the marks it reaches: a mark before each word, named by the
// word's offset in `text`. Characters XML cannot hold are said as blanks.
QString withWordMarks(const QString &text);

} // namespace SpokenText
