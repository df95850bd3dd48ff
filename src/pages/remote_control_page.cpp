/*
 * Builds the remote control page as five titled groups of push buttons, each taken from the remote
 * button table by id and laid out on a grid inside its group. The page's RemoteControlRules object
 * decides each button's caption, look and what a press does. It talks back through two callbacks
 * set in the constructor: one for status text and one for running a power sequence. A click on a
 * button only forwards that table entry to the rules.
 */
#include "pages/remote_control_page.h"

#include "app/ctavrin_app.h"
#include "pages/target_chooser.h"
#include "pages/value_page.h"
#include "setup/progress_box.h"
#include "widgets/artwork.h"
#include "widgets/control_id.h"
#include "widgets/ui_context.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <map>

namespace ordalis {

namespace {

// Where one group sits and how its buttons flow: left to right, wrapping after `columns` buttons.
struct GroupPlace
{
    const char* title;
    QRect units; // of the group on the page
    int columns; // buttons per line
    int buttonWidth; // dialog units
    std::vector<int> ids; // in layout order
};

// The OSD keys as a cross: Up above Enter, Left and Right beside it, Down below.
const GroupPlace kGroups[] = {
    {"OSD MENU", {124, 96, 130, 80}, 3, 36, {1087, 1088, 1102, 1091, 1093, 1090, 1092, 1089, 1105}},
    {"SOURCE INPUT", {260, 96, 136, 80}, 3, 40, {1094, 1095, 1096, 1097, 1098, 1099, 1100, 1101}},
    {"POWER", {124, 182, 70, 36}, 2, 28, {1107, 1108}},
    {"KEY", {198, 182, 70, 36}, 2, 28, {1103, 1104}},
    {"MISC.", {272, 182, 124, 36}, 3, 36, {1112, 1113, 1114}},
};

// The buttons that show a picture instead of their caption.
const std::map<int, artwork::StepDirection> kPictures = {
    {1088, artwork::StepDirection::Up},
    {1089, artwork::StepDirection::Down},
    {1091, artwork::StepDirection::Decrease},
    {1090, artwork::StepDirection::Increase},
};

// Finds the remote table entry with this id by a linear search over remoteButtons().
const RemoteButton& buttonWithId(int id)
{
    const auto& buttons = remoteButtons();
    return *std::find_if(buttons.begin(), buttons.end(), [id](const RemoteButton& b) { return b.id == id; });
}

} // namespace

CPAGE4::CPAGE4(UiContext& ui, QWidget* parent)
    : CPageFrame(ui, PageNumber::RemoteControl, parent), m_rules(ui.app)
{
    // The chooser for where the commands go is kept by the page, beside the groups.
    m_target = new TargetChooser(*this, QRect(124, 30, 150, 24), QRect(282, 30, 110, 60));
    if (statusLine())
        statusLine()->setAccessibleName(QStringLiteral("Status"));
    // Both callbacks are set before any button exists, so the first press can already report
    // status and start a power sequence.
    m_rules.statusChanged = [this](const StatusLine& line) { showStatus(line); };
    m_rules.runPowerSequence = [this](PowerAction action) { runPowerSequence(action); };

    const DialogUnits& du = units();
    // The step arrows are drawn as pixmaps at the screen's pixel ratio.
    const qreal ratio = devicePixelRatioF();
    for (const GroupPlace& place : kGroups) {
        auto* group = new QGroupBox(QString::fromLatin1(place.title), this);
        group->setFont(boldFont());
        group->setGeometry(du.rect(place.units));
        group->setAccessibleName(group->title());
        int index = 0;
        for (const int id : place.ids) {
            const RemoteButton& b = buttonWithId(id);
            const ButtonByModel& look = m_rules.look(b);
            const QString caption = m_rules.caption(b);
            auto* button = new QPushButton(group);
            setControlId(button, id);
            button->setFont(boldFont());
            button->setAutoDefault(false);
            // Buttons sit on a pitch of the button width plus 4 units across and 22 units down.
            // For example, in OSD MENU (3 columns, width 36) index 4 lands at x = 6 + 1·40 = 46
            // and y = 11 + 1·22 = 33.
            const int x = 6 + (index % place.columns) * (place.buttonWidth + 4);
            const int y = 11 + (index / place.columns) * 22;
            button->setGeometry(du.rect(x, y, place.buttonWidth, 18));
            button->setAccessibleName(caption);
            if (const auto picture = kPictures.find(id); picture != kPictures.end()) {
                // Up and Down arrows use their own icon size; the Decrease/Increase arrows use the
                // step size.
                const bool upright = picture->second == artwork::StepDirection::Up
                    || picture->second == artwork::StepDirection::Down;
                button->setIcon(QIcon(artwork::stepArrow(picture->second, true, ratio)));
                button->setIconSize(upright ? artwork::kUpDownArrowSize : artwork::kStepArrowSize);
            } else {
                button->setText(caption);
            }
            // A Disabled look greys the button out, a Hidden look removes it; any other look
            // leaves it shown and usable.
            button->setEnabled(look.look != ButtonLook::Disabled);
            button->setVisible(look.look != ButtonLook::Hidden);
            // The lambda keeps a reference to the table entry, so a press hands the rules the same
            // entry the caption came from.
            connect(button, &QPushButton::clicked, this, [this, &b] { m_rules.press(b); });
            ++index;
        }
    }
}

// Runs the power-on or power-off operation in a progress box on this page, and returns once run()
// returns.
void CPAGE4::runPowerSequence(PowerAction action)
{
    CProcessbox box(ui(), action == PowerAction::On ? powerOnOperation() : powerOffOperation(), this);
    box.run();
}

} // namespace ordalis
