#include "output/printpreview.h"

#include "common/ui.h"
#include "output/printing.h"

#include <QPrinter>

namespace PrintPreview {

bool show(Printing &printing, UiServices &ui, const Printing::FootedPage &page)
{
    return ui.showPrintPreview(printing.printer(), [&printing, &page](QPrinter &target) {
        // The preview draws on the printer it was given, which is the window's own; printing there
        // is what puts the pages in the preview.
        if (&target == &printing.printer())
            printing.PrintPage(page);
    });
}

} // namespace PrintPreview
