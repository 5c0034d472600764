#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The Jet LIKE pattern language: * any run, ? one character, # one digit, [abc] [a-z] [!abc] one of /
// none of a set. Letter case is ignored for every letter, accented ones included. All other characters,
// quotes, % and _ among them, stand for themselves.
class LikePattern
{
public:
    // The longest pattern, in UTF-16 units: far beyond anything typed, short of a paste that would make
    // every search crawl.
    static constexpr qsizetype maxLength = 10000;

    // Gives no pattern, and says why in `error`, when the pattern is malformed (an unclosed '[') or
    // longer than maxLength.
    static std::optional<LikePattern> compile(QStringView pattern, QString *error = nullptr);

    bool matches(QStringView text) const;
    // The same answer for text held as UTF-8 (as the engine hands a book's text over). A pattern that
    // only looks for runs of ASCII characters (as *word* does) is matched on the bytes themselves; any
    // other is matched on the text decoded into `scratch`, which is kept from call to call.
    bool matchesUtf8(QByteArrayView text, QString &scratch) const;

    // The runs of plain characters, folded, that every text the pattern matches holds somewhere:
    // what an index may look for before the pattern itself decides.
    std::vector<std::u16string> literalRuns() const;

    LikePattern(const LikePattern &) = default;
    LikePattern &operator=(const LikePattern &) = default;
    LikePattern(LikePattern &&) noexcept = default;
    LikePattern &operator=(LikePattern &&) noexcept = default;
    ~LikePattern();

    struct Compiled;

private:
    explicit LikePattern(std::shared_ptr<const Compiled> compiled);
    std::shared_ptr<const Compiled> m_compiled;
};
