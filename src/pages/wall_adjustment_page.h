#pragma once

#include "pages/value_page.h"

namespace ordalis {

// The video wall adjustment page: power-on delay, the model's signal option, the video wall
// switch, frame compensation, matrix and division; Frame and Division beside Video Wall and Matrix.
class CPAGE3 final : public CValuePage
{
    Q_OBJECT

public:
    explicit CPAGE3(UiContext& ui, QWidget* parent = nullptr);
};

} // namespace ordalis
