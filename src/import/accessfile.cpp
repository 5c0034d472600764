#include "import/accessfile.h"

#include "store/bookconnection.h"

#include <QFile>

namespace {
// The byte after the signature that says which engine wrote the file.
constexpr qint64 versionOffset = 0x14;
}

AccessFile::Kind AccessFile::kindOf(const QString &path)
{
    const BookFileFormat format = BookConnection::fileFormat(path);
    if (format != BookFileFormat::Jet && format != BookFileFormat::Ace)
        return Kind::NotAccess;
    QFile file(path);
    char version = 0;
    // A header cut short before its version byte is still an Access file; the engine will say what is wrong.
    const bool haveVersion = file.open(QIODevice::ReadOnly) && file.seek(versionOffset) && file.getChar(&version);
    if (format == BookFileFormat::Ace || (haveVersion && static_cast<unsigned char>(version) >= 2))
        return Kind::Ace;
    return haveVersion && version == 0 ? Kind::Jet3 : Kind::Jet4;
}

QString AccessFile::describe(Kind kind)
{
    switch (kind) {
    case Kind::Jet3:
        return QStringLiteral("Jet 3 format, from Access 95 or 97");
    case Kind::Jet4:
        return QStringLiteral("Jet 4 format, from Access 2000 to 2003");
    case Kind::Ace:
        return QStringLiteral("ACE format, from Access 2007 or later");
    case Kind::NotAccess:
        break;
    }
    return QStringLiteral("not a Microsoft Access file");
}
