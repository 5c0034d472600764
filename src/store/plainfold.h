#pragma once

#include <QString>
#include <QStringView>

#include <vector>

// Text folded for a search that forgives: every letter loses the marks it carries (canonical
// decomposition, marks dropped), letter case goes by the same simple folding as everywhere else, the
// apostrophes and quotes ’ ‘ ʼ ' ` are dropped (so "its" finds "it’s" and "it's" alike) and the dashes
// ‐ ‑ ‒ – — ― become '-'. Each character folds on its own, so the folding of a text holds the folding
// of every piece of it: an index of folded texts may narrow any search that folds its pattern the same way.
namespace PlainFold {

// The folding of one UTF-16 unit, appended to `out`: none, one or a few units. A surrogate stays as it is.
void appendUnit(char16_t unit, QString &out);
QString folded(QStringView text);

// A text folded, with the way back: for every folded unit, the original unit it came from.
class Mapped
{
public:
    explicit Mapped(QStringView original);

    const QString &folded() const { return m_folded; }
    // The original characters that gave folded [start, start + length): from the first one's origin to
    // the end of the last one's, taking in the marks that followed it there (what a reader sees as one
    // letter). An empty span maps to where it stands.
    struct Span
    {
        int start = 0;
        int length = 0;
    };
    Span original(int start, int length) const;

private:
    QStringView m_original;
    QString m_folded;
    std::vector<int> m_origin; // one per folded unit, and one past the end
};

} // namespace PlainFold
