#pragma once

#include <QString>

class TextBox;

// Copying a selection the way both Copy commands do.
namespace ClipboardText {

// Puts the selected text on the clipboard as plain text, replacing what was there. A selection of fewer
// than two characters is refused and the clipboard keeps what it held: false then.
bool copy(const QString &selected);
// The same for the selection of a text box.
bool copySelection(const TextBox &box);

} // namespace ClipboardText
