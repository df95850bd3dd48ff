#pragma once

#include "protocol/command_code.h"
#include "rules/send_with_status.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>

namespace ordalis {

class CTavrinApp;

// How a remote button looks on a "Display Model" group.
enum class ButtonLook : std::uint8_t { Shown, Disabled, Hidden };

// What a button sends outside the extended family.
enum class OtherFamily : std::uint8_t {
    Same, // what the extended family sends
    Direct, // the button's direct command and value
    Refused, // ShowNotAvailable
    RefusedOn21, // the direct command; refused with "Project ID" 21 in every family
};

enum class PowerAction : std::uint8_t { None, On, Off };

// The three groups of "Display Model" rows the remote page tells apart: 0-1, 2-4 and 5-6.
inline constexpr int kModelGroups = 3;
int modelGroup(int modelRow);

struct ButtonByModel
{
    const char* caption;
    ButtonLook look;
    std::uint8_t value; // sent with the extended family's command
};

// One button of the remote control page: its control, its caption, look and value by model
// group, the command for the extended family, what the other families send, the main input an
// acknowledged write records (-1: none) and the power sequence it runs.
struct RemoteButton
{
    int id;
    std::array<ButtonByModel, kModelGroups> byModel;
    CommandCode code;
    OtherFamily other;
    CommandCode otherCode;
    std::uint8_t otherValue;
    int mainInput;
    PowerAction power;
};

const std::array<RemoteButton, 24>& remoteButtons();

// The frame a button would send: its code and value, or nothing when it is refused.
struct RemoteSend
{
    bool refused = false;
    CommandCode code;
    std::uint8_t value = 0;
};

// The remote control page without its window. Its buttons send through SendWithStatus to
// CommandTarget; the page and ordalis-cli run the same table.
class RemoteControlRules
{
public:
    explicit RemoteControlRules(CTavrinApp& app);

    ShowStatus statusChanged;
    // Runs the progress box of a power sequence, PendingPowerAction already set.
    std::function<void(PowerAction)> runPowerSequence;

    const ButtonByModel& look(const RemoteButton& button) const;
    QString caption(const RemoteButton& button) const;
    RemoteSend sendOf(const RemoteButton& button) const;
    // The button with this caption on the current model, hidden buttons left out; nullptr when
    // none.
    const RemoteButton* buttonCaptioned(const QString& caption) const;

    // The button's handler. False when refused or not acknowledged.
    bool press(const RemoteButton& button);

private:
    CTavrinApp& m_app;
};

} // namespace ordalis
