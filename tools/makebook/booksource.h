#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// One section as the source gives it; its ID is its place in the list, counting from 1.
struct SourceSection
{
    int line = 0;  // the line of its header
    QString roman; // null for a section without a numeral
    int page = 0;
    QString body; // lines joined with CR LF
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

    static BookSource parse(const QByteArray &text);

    const QList<SourceSection> &sections() const { return m_sections; }
    const QList<SourceError> &errors() const { return m_errors; }
    bool isValid() const { return m_errors.isEmpty(); }

private:
    BookSource() = default;

    void readLine(int lineNumber, const QString &line);
    void readHeader(int lineNumber, const QString &line);
    bool readNumeral(int lineNumber, const QString &field, QString *roman);
    bool readPage(int lineNumber, const QString &field, int *page);
    void finishSection();
    void addError(int lineNumber, QString message);

    QList<SourceSection> m_sections;
    QList<SourceError> m_errors;
    SourceSection m_current;
    bool m_currentAccepted = false; // false when its header failed a check
    QStringList m_bodyLines;
    bool m_inSection = false;
    bool m_strayTextReported = false;
    int m_headerCount = 0;
    int m_lastPage = 0;
    int m_lastPageLine = 0;
};
