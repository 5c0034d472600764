#pragma once

#include <QString>

// Find All of a common word on the limit book, against grep -c -i -F over the same text: the time to the
// whole list and to its first line, printed as a table of its own after the main one.
namespace FindAllBench {

void run(const QString &bookPath, const QString &bodiesPath, int runs);

} // namespace FindAllBench
