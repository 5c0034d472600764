#include "output/clipboardtext.h"

#include "app/textbox.h"

#include <QClipboard>
#include <QGuiApplication>

namespace ClipboardText {

bool copySelection(const TextBox &box)
{
    const QString selected = box.text().mid(box.selStart(), box.selLength());
    if (selected.size() < 2)
        return false;
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(selected);
    return true;
}

} // namespace ClipboardText
