#pragma once

#include "pages/page_frame.h"
#include "rules/remote_buttons.h"

namespace ordalis {

class TargetChooser;

// The remote control page: the displays' remote keys, sources, power, key lock and a few
// picture functions, each a button of the remote table sent to the target; captions, looks and
// commands by display model and family.
class CPAGE4 final : public CPageFrame
{
    Q_OBJECT

public:
    explicit CPAGE4(UiContext& ui, QWidget* parent = nullptr);

    RemoteControlRules& rules() { return m_rules; }

private:
    void runPowerSequence(PowerAction action);

    RemoteControlRules m_rules;
    TargetChooser* m_target = nullptr;
};

} // namespace ordalis
