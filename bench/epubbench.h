#pragma once

#include <QString>

// Making a book from an EPUB the size of the whole KJV (makebook --from-epub, as the reader's New Book from
// File does the same work), and refusing a zip bomb: time and peak memory of each, printed as a table of
// its own after the main one.
namespace EpubBench {

// kjvSource is the KJV as a makebook source (one section a verse); empty or missing: the sample's own
// sentences stand in, to the same length.
void run(const QString &kjvSource, const QString &work, const QString &makebook, int runs);

} // namespace EpubBench
