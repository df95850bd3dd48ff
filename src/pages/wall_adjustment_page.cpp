/*
 * Builds the wall adjustment page entirely through CValuePage, passing it wallPage() and two fixed
 * numbers.
 */
#include "pages/wall_adjustment_page.h"

namespace ordalis {

CPAGE3::CPAGE3(UiContext& ui, QWidget* parent)
    : CValuePage(ui, PageNumber::WallAdjustment, wallPage(), 5, 2, parent)
{
}

} // namespace ordalis
