#pragma once

#include <QDate>
#include <QVariant>

// Two notes compared as stored: Null and an empty text are not the same note.
bool sameNote(const QVariant &a, const QVariant &b);

// The note kept when another writer changed a note while the reader edited it: the stored text, a line
// "----- " with the date, then the edit. An empty side leaves only the other.
QVariant joinedNote(const QVariant &stored, const QVariant &edit, const QDate &date);
