#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// One section as the source gives it. Text fields hold a QString, or an invalid QVariant for Null.
struct SourceSection
{
    int line = 0; // the line of its header
    qint64 id = 0;
    QVariant roman;
    int page = 0;
    QVariant body; // lines joined with CR LF
    QVariant note;
};

struct SourceError
{
    int line = 0;
    QString message;
};

// A book source read and checked line by line. Every fault is collected with its line, so one run
// tells the author everything that is wrong rather than the first thing.
class BookSource
{
public:
    static constexpr QLatin1StringView headerMark{"=="};
    static constexpr QLatin1StringView noNumeral{"-"};
    static constexpr QLatin1StringView idField{"id="};
    static constexpr QLatin1StringView bodyMark{"body"};
    static constexpr QLatin1StringView noteMark{"note"};
    static constexpr QLatin1StringView nullWord{"null"};
    static constexpr QLatin1StringView titleMark{"title"};
    // A body or note line that starts with it is taken as it stands, without it.
    static constexpr QChar escape{u'\\'};

    static BookSource parse(const QByteArray &text);

    const QList<SourceSection> &sections() const { return m_sections; }
    const QList<SourceError> &errors() const { return m_errors; }
    // The book's title from a '== title TEXT' line before the first section; empty without one.
    const QString &title() const { return m_title; }
    bool isValid() const { return m_errors.isEmpty(); }

private:
    enum class Field { Body, Note };

    // The lines of one field, as written, and how it was opened.
    struct FieldLines
    {
        bool marked = false;  // an explicit '== body' or '== note' line
        bool isNull = false;  // '== body null' or '== note null'
        bool nullTextReported = false;
        int markLine = 0;
        QStringList lines;
    };

    BookSource() = default;

    void readLine(int lineNumber, const QString &line);
    void readStructure(int lineNumber, const QString &line);
    void readFieldMark(int lineNumber, Field field, const QStringList &words);
    void readHeader(int lineNumber, const QString &line);
    void readTitle(int lineNumber, const QString &line);
    bool readNumeral(int lineNumber, const QString &field, bool quoted, QVariant *roman);
    bool readPage(int lineNumber, const QString &field, int *page);
    bool readId(int lineNumber, const QString &field, qint64 *id);
    void finishSection();
    QVariant fieldText(const FieldLines &field) const;
    void addError(int lineNumber, QString message);

    QList<SourceSection> m_sections;
    QList<SourceError> m_errors;
    QString m_title;
    int m_titleLine = 0;
    SourceSection m_current;
    bool m_currentAccepted = false; // false when its header failed a check
    FieldLines m_body;
    FieldLines m_note;
    Field m_field = Field::Body;
    bool m_inSection = false;
    bool m_strayTextReported = false;
    int m_headerCount = 0;
    int m_lastPage = 0;
    int m_lastPageLine = 0;
    qint64 m_lastId = 0;
    int m_lastIdLine = 0;
};
