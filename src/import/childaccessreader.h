#pragma once

#include "store/booksection.h"
#include "base/storeresult.h"

#include <QString>
#include <vector>

// Reads an Access book's sections through `makebook --from-access` in a child process: libmdb runs there,
// so a file that crashes it ends the child, not the reader. The child's book is read back here, in a
// private temporary folder that goes with the call.
namespace ChildAccessReader {

// The converter beside the program in a build, or in the program's libexec folder once installed; empty
// when there is none.
QString findConverter(const QString &programDirectory);

StoreResult read(const QString &converter, const QString &accessPath, std::vector<BookSection> *sections);

} // namespace ChildAccessReader
