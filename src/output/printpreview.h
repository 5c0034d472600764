#pragma once

#include "output/printing.h"

class UiServices;

namespace PrintPreview {

// File, Print Preview: the preview of `page` exactly as Printing::PrintPage prints it on the window's
// printer (the same font, box, footers and copies), and what the reader prints from the preview is
// printed the same way. True when the reader printed from it.
bool show(Printing &printing, UiServices &ui, const Printing::FootedPage &page);

} // namespace PrintPreview
