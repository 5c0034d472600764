#pragma once

#include "common/roomcontext.h"

#include <QObject>

class QAction;

// View, Section Numerals in Text: each section on the page begins with its numeral on a line of its own,
// and so in the printout, the text export and the temporary window, which all take the page's text. The
// choice is the book's own: one the reader never made is on for a book whose numerals are not all Roman
// (a verse book says which verse is which) and off for the sample, which reads as it always has.
class SectionNumerals : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SectionNumerals)

public:
    explicit SectionNumerals(const RoomContext &room, QObject *parent = nullptr);

private:
    void bookOpened();
    void chosen(bool shown);

    RoomContext m_room;
    QAction *m_item;
};
