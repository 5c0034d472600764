#pragma once

#include "store/criteria.h"

#include <QMetaType>
#include <QString>

// What one Find All search looks through and for.
struct FindAllRequest
{
    QString bookPath;
    RecordSource source;  // the sections shown: the whole book or the query's result
    QString findText;     // as the find looks for it, blanks around it for whole words
};

Q_DECLARE_METATYPE(FindAllRequest)
