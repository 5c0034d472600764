#pragma once

#include <QString>

// Which kind of Microsoft Access file a path holds, told from its header without opening it as a database.
class AccessFile
{
public:
    enum class Kind { NotAccess, Jet3, Jet4, Ace };

    static Kind kindOf(const QString &path);
    static bool isAccess(const QString &path) { return kindOf(path) != Kind::NotAccess; }

    // For messages: "Jet 4 format, from Access 2000 to 2003".
    static QString describe(Kind kind);
};
