/*
 * Compares and joins notes held as QVariants, where an invalid one is Null; joining treats Null
 * and an empty text alike.
 */
#include "notejoin.h"

bool sameNote(const QVariant &a, const QVariant &b)
{
    if (a.isValid() != b.isValid())
        return false;
    return !a.isValid() || a.toString() == b.toString();
}

QVariant joinedNote(const QVariant &stored, const QVariant &edit, const QDate &date)
{
    const QString before = stored.isValid() ? stored.toString() : QString();
    const QString after = edit.isValid() ? edit.toString() : QString();
    if (before.isEmpty())
        return edit;
    if (after.isEmpty())
        return stored;
    QString joined = before;
    // The dated line stands on its own: "abc" gains a line break first, "abc\r\n" gets no second
    // one.
    if (!joined.endsWith(QLatin1String("\r\n")))
        joined += QLatin1String("\r\n");
    return joined + QStringLiteral("----- ") + date.toString(Qt::ISODate) + QLatin1String("\r\n") + after;
}
