/*
 * Holds the table of the 24 remote-control buttons and the rules that turn a button into its
 * caption, its look and the frame it sends, for the current "Display Model" group and "Project
 * ID". Each button carries a caption, look and value for each of the three model groups, plus the
 * command for the extended family. sendOf picks between that extended send, the button's direct
 * command, or a refusal. press sends through SendWithStatus to CommandTarget and, only after an
 * acknowledged write, records the main input. For power buttons it also sets PendingPowerAction,
 * runs the power-sequence callback, resets the project ID on power-on and closes the serial link.
 */
#include "rules/remote_buttons.h"

#include "app/ctavrin_app.h"
#include "app/project_id.h"
#include "link/serial_link.h"
#include "protocol/value_names.h"

namespace ordalis {

namespace {

using enum ButtonLook;
using enum OtherFamily;
constexpr int kNoInput = -1;
constexpr std::uint8_t kRefusesOps = 21; // the "Project ID" without an OPS input
constexpr CommandCode kNone {}; // the direct command of a button that has none

// The same caption, look and value on every model.
constexpr std::array<ButtonByModel, kModelGroups> all(const char* caption, std::uint8_t value)
{
    // One identical entry for each of the kModelGroups groups.
    return {{{caption, Shown, value}, {caption, Shown, value}, {caption, Shown, value}}};
}

// In the page's groups: OSD MENU, SOURCE INPUT, POWER, KEY, MISC.
constexpr std::array<RemoteButton, 24> kButtons {{
    {1087, all("Menu", 0), "RCU", Same, kNone, 0, kNoInput, PowerAction::None},
    {1088, all("Up", 2), "RCU", Same, kNone, 0, kNoInput, PowerAction::None},
    {1089, all("Down", 3), "RCU", Same, kNone, 0, kNoInput, PowerAction::None},
    {1091, all("Left", 4), "RCU", Same, kNone, 0, kNoInput, PowerAction::None},
    {1090, all("Right", 5), "RCU", Same, kNone, 0, kNoInput, PowerAction::None},
    {1093, all("Enter", 6), "RCU", Same, kNone, 0, kNoInput, PowerAction::None},
    {1092, all("Exit", 7), "RCU", Same, kNone, 0, kNoInput, PowerAction::None},
    {1102, all("INFO", 1), "RCU", Same, kNone, 0, kNoInput, PowerAction::None},
    {1105, all("ID", 0), "SID", Refused, kNone, 0, kNoInput, PowerAction::None},

    {1094, {{{"VGA", Disabled, 8}, {"VGA", Shown, 8}, {"VGA", Shown, 8}}}, "RCU", Direct, "MIN", 0, 0,
        PowerAction::None},
    {1095, {{{"DP1", Shown, 12}, {"DVI", Shown, 9}, {"DVI", Shown, 9}}}, "RCU", Same, kNone, 0, 1,
        PowerAction::None},
    {1096, all("HDMI1", 10), "RCU", Direct, "MIN", 9, 9, PowerAction::None},
    {1097, {{{"OPS", Shown, 33}, {"OPS", Shown, 33}, {"COMP", Shown, 13}}}, "RCU", Same, kNone, 0, 4,
        PowerAction::None},
    {1098, {{{"DP2", Shown, 34}, {"DP", Shown, 12}, {"AV / DVI2", Shown, 15}}}, "RCU", Same, kNone, 0, 1,
        PowerAction::None},
    {1099, all("HDMI2", 11), "RCU", Direct, "MIN", 10, 10, PowerAction::None},
    {1100, {{{"OPS", Hidden, 14}, {"OPS", Hidden, 14}, {"OPS", Shown, 14}}}, "RCU", RefusedOn21, "MIN", 2, 2,
        PowerAction::None},
    {1101, {{{"DP", Hidden, 12}, {"DP", Hidden, 12}, {"DP", Shown, 12}}}, "RCU", Direct, "MIN", 13, 13,
        PowerAction::None},

    {1107, all("On", 1), "POW", Same, kNone, 0, kNoInput, PowerAction::On},
    {1108, all("Off", 0), "POW", Same, kNone, 0, kNoInput, PowerAction::Off},

    {1103, all("Lock", 1), "KLC", Same, kNone, 0, kNoInput, PowerAction::None},
    {1104, all("Unlock", 0), "KLC", Same, kNone, 0, kNoInput, PowerAction::None},

    {1112, all("Scaling", 23), "RCU", Refused, kNone, 0, kNoInput, PowerAction::None},
    {1113, {{{"Freeze", Disabled, 24}, {"Freeze", Shown, 24}, {"Freeze", Shown, 24}}}, "RCU", Refused, kNone,
        0, kNoInput, PowerAction::None},
    {1114, {{{"Auto", Disabled, 28}, {"Auto", Shown, 28}, {"Auto", Shown, 28}}}, "RCU", Direct, "ADJ", 0,
        kNoInput, PowerAction::None},
}};

} // namespace

// Rows 1 and below give 0, rows 2 to 4 give 1, and higher rows give 2; row 3, for example, maps to
// group 1.
int modelGroup(int modelRow)
{
    if (modelRow <= 1)
        return 0;
    return modelRow <= 4 ? 1 : 2;
}

const std::array<RemoteButton, 24>& remoteButtons()
{
    return kButtons;
}

RemoteControlRules::RemoteControlRules(CTavrinApp& app) : m_app(app)
{
}

const ButtonByModel& RemoteControlRules::look(const RemoteButton& button) const
{
    return button.byModel[std::size_t(modelGroup(m_app.settings.DisplayModel.current))];
}

QString RemoteControlRules::caption(const RemoteButton& button) const
{
    return QString::fromLatin1(look(button).caption);
}

RemoteSend RemoteControlRules::sendOf(const RemoteButton& button) const
{
    // RefusedOn21 is checked first, so project 21 refuses that button even in the extended family.
    const int projectId = m_app.settings.ProjectId.current;
    // "Project ID" 21 lacks OPS although it is of the extended family.
    if (button.other == RefusedOn21 && projectId == kRefusesOps)
        return {true, {}, 0};
    const RemoteSend extended {false, button.code, look(button).value};
    // For example, HDMI1 sends RCU 10 in the extended family and MIN 9 outside it.
    if (IsExtendedProject(projectId) || button.other == Same)
        return extended;
    if (button.other == Refused)
        return {true, {}, 0};
    // Reached only for Direct and for RefusedOn21 outside project 21.
    return {false, button.otherCode, button.otherValue};
}

// Returns the first match in table order; disabled buttons still match. On group 1, "DP" finds
// 1098, since 1101 is hidden there.
const RemoteButton* RemoteControlRules::buttonCaptioned(const QString& wanted) const
{
    for (const RemoteButton& button : kButtons) {
        if (look(button).look != Hidden && caption(button) == wanted)
            return &button;
    }
    return nullptr;
}

bool RemoteControlRules::press(const RemoteButton& button)
{
    const RemoteSend send = sendOf(button);
    if (send.refused) {
        ShowNotAvailable(m_app);
        return false;
    }
    // An unacknowledged write returns before the cache or power state changes.
    if (!SendWithStatus(m_app, m_app.settings.CommandTarget.current, send.code, send.value, statusChanged))
        return false;
    if (button.mainInput != kNoInput)
        m_app.valueCache.mainInput = std::uint8_t(button.mainInput);
    if (button.power == PowerAction::None)
        return true;
    // PendingPowerAction is 0 for On and 1 for Off; it is set before the callback, which expects
    // it already set.
    m_app.PendingPowerAction = button.power == PowerAction::On ? 0 : 1;
    // The callback is optional; without it, no sequence runs.
    if (runPowerSequence)
        runPowerSequence(button.power);
    if (button.power == PowerAction::On)
        ResetProjectId(m_app);
    // Every power button, On or Off, closes the serial link after its sequence.
    SerialLink(m_app).close();
    return true;
}

} // namespace ordalis
