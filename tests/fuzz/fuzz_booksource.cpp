#include "booksource.h"
#include "store/bookschema.h"

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

// Any source text: every fault carries a line of the text and a message, and a source that passes
// holds only sections the book format can take, in page order.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    const BookSource source = BookSource::parse(text);
    const int lines = int(text.count('\n')) + 1;
    for (const SourceError &error : source.errors()) {
        check(error.line >= 0 && error.line <= lines + 1);
        check(!error.message.isEmpty());
    }
    if (!source.isValid())
        return 0;
    check(source.sections().size() <= BookSchema::maxSectionId);
    int lastPage = 0;
    for (const SourceSection &section : source.sections()) {
        check(section.page >= 1 && section.page >= lastPage);
        check(section.line >= 1 && section.line <= lines);
        lastPage = section.page;
    }
    return 0;
}
