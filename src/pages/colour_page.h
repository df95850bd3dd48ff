#pragma once

#include "pages/value_page.h"

namespace ordalis {

// The colour adjustment page: picture and colour settings of the target displays, the colour
// page's table in two columns of eight.
class CPAGE2 final : public CValuePage
{
    Q_OBJECT

public:
    explicit CPAGE2(UiContext& ui, QWidget* parent = nullptr);
};

} // namespace ordalis
