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
    // The search that forgives: marks, apostrophes and dashes (plainfold.h); words in any of their forms,
    // "phrases" and NEAR (wordquery.h, which reads typedText); the best matches first.
    bool ignoreAccents = false;
    bool wordForms = false;
    bool bestFirst = false;
    QString typedText;    // as the reader typed it
};

Q_DECLARE_METATYPE(FindAllRequest)
