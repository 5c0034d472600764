#pragma once

#include "store/booksection.h"
#include "base/storeresult.h"

#include <QString>
#include <functional>
#include <vector>

// Writes a whole book file at once. The rows go into a temporary file beside the target inside one
// transaction, and only a complete book is renamed over the target, so a failure or a cancel leaves the
// target as it was and nothing beside it.
namespace NewBookFile {

// Asked between the steps of a write; true stops it, leaving nothing behind.
using StopRequested = std::function<bool()>;

struct Written
{
    StoreResult result;
    bool stopped = false;
};

// The title is kept in the book's facts; an empty title keeps none, so the book is named after its file.
Written write(const QString &path, const std::vector<BookSection> &sections, const QString &title = {},
              const StopRequested &stopRequested = {});

} // namespace NewBookFile
