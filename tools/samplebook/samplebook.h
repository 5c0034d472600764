#pragma once

#include <QList>
#include <QString>

// The sample book: 184 meditations composed from phrase tables with a fixed seed, so the same
// source comes out on every run and every machine.
class SampleBook
{
public:
    static constexpr int sectionCount = 184;
    static constexpr int firstPage = 3;
    static constexpr int lastPage = 339;

    struct Section
    {
        QString roman;
        int page = 0;
        QString body; // paragraphs and lines joined with CR LF, as the book stores them
    };

    static QList<Section> sections();

    // The book source in makebook's format, with LF line ends.
    static QString sourceText();
};
