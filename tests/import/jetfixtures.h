#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <utility>

// The Jet files of tests/fixtures/jet, used where they lie (no test writes them) or copied, sometimes with a
// few bytes changed, into a test's own folder.
namespace JetFixtures {

inline const QString velluna = QStringLiteral("velluna-jet4.mdb");
inline const QString noTblMain = QStringLiteral("no-tblmain.mdb");
inline const QString access97 = QStringLiteral("testIndexCodesV1997.mdb");

inline QString path(const QString &name)
{
    return QStringLiteral(JET_FIXTURES_DIR "/") + name;
}

// For each test's initTestCase: without the fixtures every later check would fail for the wrong reason.
inline bool present()
{
    return QFile::exists(path(velluna)) && QFile::exists(path(noTblMain)) && QFile::exists(path(access97));
}

inline QByteArray bytes(const QString &file)
{
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

inline QByteArray sha256(const QString &file)
{
    return QCryptographicHash::hash(bytes(file), QCryptographicHash::Sha256).toHex();
}

// A column or table name as a Jet 4 table definition spells it: its length in bytes, then UTF-16LE.
inline QByteArray definedName(const QString &name)
{
    QByteArray spelled;
    const auto length = static_cast<quint16>(name.size() * 2);
    spelled.append(char(length & 0xFF)).append(char(length >> 8));
    for (const QChar c : name)
        spelled.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    return spelled;
}

inline QByteArray utf16(const QString &text)
{
    return QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
}

// Each pair's first text must occur exactly once in the original; all are replaced at once (so two names can
// change places) by texts of the same length. Gives an empty array when a replacement cannot be made, so that
// the test stops there.
inline QByteArray patched(const QByteArray &original, const QList<std::pair<QByteArray, QByteArray>> &replacements)
{
    QByteArray data = original;
    for (const auto &[from, to] : replacements) {
        const qsizetype at = original.indexOf(from);
        if (at < 0 || original.indexOf(from, at + 1) >= 0 || from.size() != to.size())
            return {};
        data.replace(at, from.size(), to);
    }
    return data;
}

inline bool write(const QString &file, const QByteArray &data)
{
    QFile out(file);
    return !data.isEmpty() && out.open(QIODevice::WriteOnly) && out.write(data) == data.size();
}

// The fixture with its column names changed, written to `file`.
inline bool writeRenamed(const QString &file, const QList<std::pair<QString, QString>> &renames)
{
    QList<std::pair<QByteArray, QByteArray>> replacements;
    for (const auto &[from, to] : renames)
        replacements.append({definedName(from), definedName(to)});
    return write(file, patched(bytes(path(velluna)), replacements));
}

inline QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

}
