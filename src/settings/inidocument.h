#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// An INI text that can be changed one value at a time while every line it does not change stays byte for
// byte as it was: other groups, comments, odd lines, their line ends and any bytes that are not UTF-8.
// Group and key names match without regard to letter case.
class IniDocument
{
public:
    IniDocument() = default;
    static IniDocument fromBytes(const QByteArray &bytes);
    QByteArray toBytes() const;

    std::optional<QString> value(const QString &group, const QString &key) const;
    // Replaces the first entry under any spelling of the key, drops the others, or adds the entry at
    // the end of the group, adding the group when the text has none.
    void setValue(const QString &group, const QString &key, const QString &value);

    // Whether a name can be written as a group or key and read back as the same name.
    static bool isValidGroupName(const QString &name);
    static bool isValidKeyName(const QString &name);

    // The text after "key=" that reads back as exactly the given value.
    static QString encodeValue(const QString &value);
    static QString decodeValue(const QString &text);

private:
    enum class Kind { Other, Group, Entry };
    struct Line
    {
        QByteArray text;
        QByteArray end; // "\n", "\r\n", or empty for a last line without a line end
        Kind kind = Kind::Other;
        QString name; // group name or key, as spelled in the file
        QString rawValue; // the text after the first "=", for entries
    };

    static Line parseLine(QByteArray text, QByteArray end);
    static Line entryLine(const QString &key, const QString &value, const QByteArray &end);
    void insertLine(qsizetype index, Line line);

    QList<Line> m_lines;
    QByteArray m_lineEnd = "\n";
    bool m_byteOrderMark = false;
};
