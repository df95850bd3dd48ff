#pragma once

#include "pages/page_frame.h"

namespace ordalis {

class TargetChooser;

// The test pattern page: patterns the displays draw themselves (a TPP write to the target), and
// patterns the PC draws full screen on the computer that feeds the wall.
class CPAGE6 final : public CPageFrame
{
    Q_OBJECT

public:
    explicit CPAGE6(UiContext& ui, QWidget* parent = nullptr);

    // The pattern the full-screen window showed last, once it has closed.
    int lastComputerPattern() const { return m_lastComputerPattern; }

private:
    void sendInternalPattern(std::uint8_t value);
    void showComputerPattern(int pattern);

    TargetChooser* m_target = nullptr;
    int m_lastComputerPattern = 0;
};

} // namespace ordalis
