/*
 * Builds the colour page by handing the colour table, with 8 and 0, to the shared value page,
 * which does all the work.
 */
#include "pages/colour_page.h"

namespace ordalis {

CPAGE2::CPAGE2(UiContext& ui, QWidget* parent)
    : CValuePage(ui, PageNumber::Colour, colourPage(), 8, 0, parent)
{
}

} // namespace ordalis
