#pragma once

#include <QString>

// The reader's highlights: composing and drawing a page that holds 100 of them against the same page
// without, opening a book that holds 10,000 and turning its pages against the same book without, and the
// Markdown notes file of 10,000 exported and imported. Printed as a table of its own.
namespace HighlightBench {

void run(const QString &sampleBook, const QString &work, int runs);

} // namespace HighlightBench
