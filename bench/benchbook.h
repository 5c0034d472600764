#pragma once

#include <QString>
#include <QStringList>

// The books the benchmark reads: the sample book, and synthetic books of a given number of sections
// of about 3 KB each, made from the sample's own sentences with a fixed seed, so that every run and
// every machine times the same text. A few words occur in only a few sections, as a feast's topic does.
namespace BenchBook {

inline constexpr const char *rareWord = "qorvanthe";   // in three sections, the first half-way in
inline constexpr const char *absentWord = "xylquorb";  // in none
// In none either, but each of its trigrams is in most sections of the synthetic books: only the index's
// count of the sections holding all of them together tells the search how few candidates there are.
inline constexpr const char *absentCommonWord = "allser";
inline constexpr const char *noteWord = "zindrel";     // in one note, nine tenths of the way in

// Writes a book of `sections` sections of about `sectionSize` characters to `path` (replacing
// nothing: the file must not exist), its sentences taken from the book at `samplePath`. Gives an
// error text, empty on success.
QString build(const QString &samplePath, int sections, const QString &path, int sectionSize = 3000);

// Builds the search index and the word index of the book at `path` now, in one go, as a tool would.
QString index(const QString &path);
// Takes the search index and the page and ID indexes out of the book at `path`, as a book made by an
// older program stands.
QString removeIndex(const QString &path);
// The page size of the book at `path`, and of a book the store makes now.
int pageSize(const QString &path);
int newBookPageSize();

// Writes every body, then every note, of the book at `bookPath` to two text files, one section a
// line, for grep to read the same text the reader searches.
QString writeTexts(const QString &bookPath, const QString &bodiesPath, const QString &notesPath);

} // namespace BenchBook
