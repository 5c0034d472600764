#pragma once

#include "base/storeresult.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

// What every reader of outside text shares: UTF-8 decoding that names the line at fault, and the named
// character entities of HTML that XHTML and Markdown files use without declaring them.
namespace TextInput {

// The text of UTF-8 bytes, a byte order mark taken off. Fails naming the first line that is not valid
// UTF-8 or that holds a NUL byte.
StoreResult decodeUtf8(const QByteArray &bytes, QString *text);

// The text a named entity ("nbsp", "mdash") stands for; a null string for a name it does not know.
QString namedEntity(QStringView name);

// "&amp;", "&#8212;", "&#x2014;" as the text they stand for; the entity as written when it stands for nothing.
QString entityText(QStringView entity);

} // namespace TextInput
