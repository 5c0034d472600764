#include "referencelike.h"
#include "store/likepattern.h"

#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Input: pattern, a zero byte, text. An odd first byte reads both halves as raw UTF-16 units (lone
// surrogates and all), an even one as UTF-8, so that both ASCII patterns and odd units get explored.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > 4096)
        return 0;
    const bool raw = data[0] & 1;
    const char *bytes = reinterpret_cast<const char *>(data + 1);
    const size_t length = size - 1;
    const void *zero = std::memchr(bytes, 0, length);
    const size_t split = zero ? size_t(static_cast<const char *>(zero) - bytes) : length;
    const auto decode = [raw](const char *from, size_t count) {
        if (raw)
            return QString(reinterpret_cast<const QChar *>(from), qsizetype(count / 2));
        return QString::fromUtf8(from, qsizetype(count));
    };
    // Raw halves are copied so that the units are aligned.
    const QByteArray patternBytes(bytes, qsizetype(split));
    const QByteArray textBytes = zero ? QByteArray(bytes + split + 1, qsizetype(length - split - 1)) : QByteArray();
    const QString pattern = decode(patternBytes.constData(), size_t(patternBytes.size()));
    const QString text = decode(textBytes.constData(), size_t(textBytes.size()));

    QString error;
    const std::optional<LikePattern> real = LikePattern::compile(pattern, &error);
    const std::optional<ReferenceLike> reference = ReferenceLike::compile(pattern);
    if (real.has_value() != reference.has_value()) {
        std::fprintf(stderr, "compile disagrees: real %d reference %d\n", int(real.has_value()),
                     int(reference.has_value()));
        std::abort();
    }
    if (!real) {
        if (error.isEmpty() || !error.contains(pattern))
            std::abort(); // a refused pattern must be named in its message
        return 0;
    }
    if (real->matches(text) != reference->matches(text)) {
        std::fprintf(stderr, "match disagrees: real %d pattern [%s] text [%s]\n", int(real->matches(text)),
                     pattern.toUtf8().constData(), text.toUtf8().constData());
        std::abort();
    }
    return 0;
}
