/*
 * Both functions end in copy(), which checks the length and fills the clipboard.
 */
#include "output/clipboardtext.h"

#include "common/textbox.h"

#include <QClipboard>
#include <QGuiApplication>

namespace ClipboardText {

bool copySelection(const TextBox &box)
{
    return copy(box.text().mid(box.selStart(), box.selLength()));
}

bool copy(const QString &selected)
{
    // Tested before clear(), which would already have emptied the clipboard.
    if (selected.size() < 2)
        return false;
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(selected);
    return true;
}

} // namespace ClipboardText
