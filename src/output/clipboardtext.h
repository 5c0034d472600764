#pragma once

class TextBox;

// Copying a text box's selection the way both Copy commands do.
namespace ClipboardText {

// Puts the selection of `box` on the clipboard as plain text, replacing what was there. A selection of
// fewer than two characters is refused and the clipboard keeps what it held: false then.
bool copySelection(const TextBox &box);

} // namespace ClipboardText
