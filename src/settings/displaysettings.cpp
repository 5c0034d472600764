/*
 * Holds the display settings and announces changes. Each single setter copies the current values,
 * alters one field and goes through set(), the one place that compares, stores and emits.
 */
#include "settings/displaysettings.h"

DisplayModel::DisplayModel(QObject *parent) : QObject(parent) {}

void DisplayModel::set(const DisplaySettings &values)
{
    DisplaySettings next = values;
    // Colours are kept as the settings file can keep them: opaque, red, green and blue.
    next.ForeColor = QColor(next.ForeColor.rgb());
    next.BackColor = QColor(next.BackColor.rgb());
    if (next == m_values)
        return;
    // Stored before the signal, so a slot calling values() sees the new settings.
    m_values = next;
    emit changed();
}

void DisplayModel::setParagraphsPerPage(int sections)
{
    DisplaySettings next = m_values;
    next.ParagraphsPerPage = sections;
    set(next);
}

void DisplayModel::setFontSize(int points)
{
    DisplaySettings next = m_values;
    next.FontSize = points;
    set(next);
}

void DisplayModel::setViewNote(bool shown)
{
    DisplaySettings next = m_values;
    next.ViewNote = shown;
    set(next);
}

void DisplayModel::setNoteHeight(int twips)
{
    DisplaySettings next = m_values;
    next.NoteHeight = twips;
    set(next);
}
