#pragma once

#include <QChar>

// Letter case is compared by simple case folding of each UTF-16 unit, the same way everywhere (the
// LIKE matcher and the text collation), so that a find and a query never disagree about what matches.
inline char16_t foldUnit(char16_t c)
{
    if (c < 0x80)
        return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
    return char16_t(QChar::toCaseFolded(char32_t(c)));
}
