#pragma once

#include <QString>
#include <QStringView>
#include <optional>

// The five fields of tblMain. Callers name them in any letter case; SQL only ever sees our own spelling.
enum class BookField { Id, Roman, Page, Body, Note };

std::optional<BookField> bookFieldNamed(QStringView name);
const char *columnName(BookField field);
bool isTextField(BookField field);
