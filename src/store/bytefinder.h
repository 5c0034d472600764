#pragma once

#include <QByteArrayView>

#include <string>
#include <utility>
#include <vector>

// Case-blind search for a run of ASCII characters straight in UTF-8 text, with no decoding: every
// byte of a character outside ASCII is 0x80 or above, so it can never be taken for one of the run's.
// Two cheap probes (on the run's two rarest characters) rule out almost every place, sixteen places
// at a time where the processor allows, and only the places they admit are compared in full.
class ByteFinder
{
public:
    ByteFinder() = default;
    // `folded`: the run as the LIKE matcher folds it, ASCII only (letters in lower case).
    explicit ByteFinder(std::string folded);

    qsizetype size() const { return qsizetype(m_needle.size()); }
    // The leftmost start at or after `from` where the run stands in `text`, or -1.
    qsizetype find(QByteArrayView text, qsizetype from = 0) const;

    // The characters outside ASCII that fold to an ASCII letter (the long s, the Kelvin sign), each with
    // its UTF-8 form: the one way a text can match a run of ASCII letters where its bytes do not.
    static const std::vector<std::pair<char16_t, std::string>> &foldsIntoAscii();
    // Whether `text` holds `form` (one of those UTF-8 forms) anywhere.
    static bool holds(QByteArrayView text, const std::string &form);

private:
    struct Probe
    {
        qsizetype offset = 0;
        unsigned char mask = 0; // 0x20 for a letter: its two cases differ in that bit alone
        unsigned char key = 0;
    };

    bool matchesAt(const unsigned char *at) const;

    std::string m_needle;
    Probe m_first;
    Probe m_second;
};
