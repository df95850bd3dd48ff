/*
 * Builds the test pattern page: a target chooser and two groups of buttons whose captions, ids and
 * values come from tables. An internal pattern button is enabled only when its pattern suits the
 * current display model row. When clicked, it sends a TPP command with its value to CommandTarget
 * and shows the outcome on the page's status line. A computer pattern button opens a modal
 * full-screen pattern window and, once that window closes, keeps the pattern it showed last.
 */
#include "pages/test_pattern_page.h"

#include "app/ctavrin_app.h"
#include "pages/target_chooser.h"
#include "pages/value_page.h"
#include "patterns/test_pattern_window.h"
#include "rules/send_with_status.h"
#include "rules/test_pattern_buttons.h"
#include "widgets/control_id.h"

#include <QGroupBox>
#include <QPushButton>

namespace ordalis {

namespace {

constexpr CommandCode kTpp("TPP");

// Buttons in rows of four inside their group, 60 x 14 dialog units each, in the group's units.
QRect buttonUnits(int index)
{
    constexpr int kPerRow = 4;
    // Four buttons per row, spaced 66 across and 18 down. For example, index 5 lands in column 1,
    // row 1, at (72, 30, 60, 14).
    return {6 + (index % kPerRow) * 66, 12 + (index / kPerRow) * 18, 60, 14};
}

// A group of the page's buttons: the buttons are its children, so that a screen reader tells
// "Black" in one group from "Black" in the other.
QGroupBox* addGroup(CPageFrame& page, const char* title, const QRect& units)
{
    auto* group = new QGroupBox(QString::fromLatin1(title), &page);
    group->setFont(page.boldFont());
    // The group is placed in the page's dialog units. Its buttons are children of the group, so
    // buttonUnits positions them inside the group.
    group->setGeometry(page.units().rect(units));
    group->setAccessibleName(group->title());
    return group;
}

QPushButton* addGroupButton(CPageFrame& page, QGroupBox& group, int id, const char* caption, int index)
{
    auto* button = new QPushButton(QString::fromLatin1(caption), &group);
    setControlId(button, id);
    button->setFont(page.boldFont());
    button->setAutoDefault(false);
    button->setGeometry(page.units().rect(buttonUnits(index)));
    return button;
}

} // namespace

CPAGE6::CPAGE6(UiContext& ui, QWidget* parent) : CPageFrame(ui, PageNumber::TestPattern, parent)
{
    m_target = new TargetChooser(*this, QRect(124, 30, 150, 24), QRect(282, 30, 110, 60));
    const int modelRow = app().settings.DisplayModel.current;

    QGroupBox* internal
        = addGroup(*this, "Test Pattern from Display (Internal Pattern)", QRect(124, 96, 268, 72));
    int index = 0;
    for (const InternalPatternButton& b : internalPatternButtons()) {
        QPushButton* button = addGroupButton(*this, *internal, b.id, b.caption, index++);
        // The enabled state is fixed when the page is built, from the model row it had then.
        button->setEnabled(internalPatternEnabled(b, modelRow));
        // The value is copied into the lambda, so the click does not refer back to the table
        // entry.
        const std::uint8_t value = b.value;
        connect(button, &QPushButton::clicked, this, [this, value] { sendInternalPattern(value); });
    }

    QGroupBox* computer = addGroup(*this, "Test Pattern from Computer", QRect(124, 172, 268, 72));
    index = 0;
    for (const ComputerPatternButton& b : computerPatternButtons()) {
        QPushButton* button = addGroupButton(*this, *computer, b.id, b.caption, index++);
        const int pattern = b.pattern;
        connect(button, &QPushButton::clicked, this, [this, pattern] { showComputerPattern(pattern); });
    }
}

void CPAGE6::sendInternalPattern(std::uint8_t value)
{
    // The byte is sent to whatever CommandTarget holds at the moment of the click, so a change
    // made in the chooser applies to the next send.
    SendWithStatus(app(), app().settings.CommandTarget.current, kTpp, value,
        [this](const StatusLine& line) { showStatus(line); });
}

void CPAGE6::showComputerPattern(int pattern)
{
    // exec blocks until the window closes. Its pattern is read afterwards because it can differ
    // from the one it opened with.
    CTestPatternDlg window(pattern, this);
    window.exec();
    m_lastComputerPattern = window.pattern();
}

} // namespace ordalis
