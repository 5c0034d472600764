#pragma once

#include <QColor>
#include <QObject>
#include <QString>

// How the reader wants the book shown, in the forms the windows use. The settings file keeps the colours as
// 0x00BBGGRR numbers and the flags as -1 and 0: LoadSettings and SaveSettings convert, and nothing else sees
// those forms.
struct DisplaySettings
{
    QString FontName = QStringLiteral("Times New Roman");
    int FontSize = 12;
    bool FontBold = false;
    bool FontItalic = false;
    int ParagraphsPerPage = 3;
    QColor ForeColor = QColor(255, 255, 255);
    QColor BackColor = QColor(0, 0, 255);
    int NoteHeight = 500; // twips
    bool ViewNote = true;

    friend bool operator==(const DisplaySettings &, const DisplaySettings &) = default;
};

// The display settings of the run, observed by the main window (fonts, colours, check marks, the page,
// the note pane). Every change is made here and changed() follows it, so no writer has to put it in force.
class DisplayModel : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DisplayModel)

public:
    explicit DisplayModel(QObject *parent = nullptr);

    const DisplaySettings &values() const { return m_values; }

    // All of them at once: the Options dialog's choice, what the settings file held at start-up.
    void set(const DisplaySettings &values);
    void setParagraphsPerPage(int sections);
    void setFontSize(int points);
    void setViewNote(bool shown);
    void setNoteHeight(int twips);

signals:
    // Something changed; values() holds the new settings.
    void changed();

private:
    DisplaySettings m_values;
};
