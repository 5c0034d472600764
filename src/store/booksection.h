#pragma once

#include <QVariant>

// One whole row of tblMain as the book builder and test fixtures write it; an invalid QVariant is Null.
struct BookSection
{
    qint64 id = 0;
    QVariant roman;
    qint64 page = 0;
    QVariant body;
    QVariant note = {};
};
