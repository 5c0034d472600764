#pragma once

#include <QString>

class Printing;
class UiServices;

namespace PrintPreview {

// File, Print Preview: the preview of `text` exactly as Printing::PrintText prints it on the window's
// printer (the same font, box, footer and copies), and what the reader prints from the preview is
// printed the same way. True when the reader printed from it.
bool show(Printing &printing, UiServices &ui, const QString &text);

} // namespace PrintPreview
