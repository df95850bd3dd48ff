/*
 * A base page for value tables. It lays out the target chooser, the rows of its ValuePage table in
 * two columns, Refresh and Auto Refresh. It then hands control to ValuePageRules, whose callbacks
 * update the status line, the Refresh caption, each row's label and value, the arrow icons and the
 * busy cursor. Arrow clicks go to the rules as step requests, and Refresh calls RefreshValues.
 * Auto refresh is a one-shot timer that later clicks Refresh through the event loop. It is armed
 * at construction, when the box is checked, and when a display is picked, but only while the
 * AutoRefresh setting is 1.
 */
#include "pages/value_page.h"

#include "app/ctavrin_app.h"
#include "pages/target_chooser.h"
#include "platform/timer_service.h"
#include "widgets/artwork.h"
#include "widgets/control_id.h"
#include "widgets/ui_context.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace ordalis {

namespace {

// These layout values are in dialog units. Rows are 18 apart from y 96, and the columns start at x
// 124 and x 264.
constexpr int kFirstRowY = 96; // dialog units
constexpr int kRowPitch = 18;
constexpr int kLeftX = 124;
constexpr int kRightX = 264;
constexpr int kLabelWidth = 50;
constexpr int kValueWidth = 30;
constexpr int kArrowWidth = 18;
constexpr int kRowHeight = 14;
// Arrow buttons are resized in pixels to the artwork size plus 2 each way, whatever their dialog
// unit width.
constexpr QSize kArrowButtonPixels = artwork::kStepArrowSize + QSize(2, 2);
constexpr int kModelLabelId = 1041; // the label of a row named by the model (the signal option)

} // namespace

CValuePage::CValuePage(
    UiContext& ui, PageNumber number, const ValuePage& page, int firstRight, int rightFrom, QWidget* parent)
    : CPageFrame(ui, number, parent), m_rules(ui.app, page)
{
    // 1. cell size and 5. the highlighted display (the chooser); 2. the port is closed by the frame.
    m_target = new TargetChooser(*this, QRect(124, 30, 150, 24), QRect(282, 30, 110, 60));

    const int count = int(page.rows.size());
    m_rows.resize(std::size_t(count));
    // Every row reads as unavailable until the first showArrows.
    m_available.assign(std::size_t(count), false);
    for (int i = 0; i < count; ++i) {
        const bool left = i < firstRight;
        const int line = left ? i : rightFrom + (i - firstRight);
        addRow(i, QRect(left ? kLeftX : kRightX, kFirstRowY + line * kRowPitch, 0, kRowHeight));
    }

    m_refresh = addButton(Refresh, QStringLiteral("Refresh"), units().rect(kLeftX, 250, 56, 14));
    m_refresh->setAccessibleName(QStringLiteral("Refresh"));
    connect(m_refresh, &QPushButton::clicked, this, &CValuePage::onRefresh);
    m_autoRefresh = new QCheckBox(QStringLiteral("Auto Refresh"), this);
    setControlId(m_autoRefresh, AutoRefresh);
    m_autoRefresh->setFont(boldFont());
    m_autoRefresh->setGeometry(units().rect(kLeftX + 64, 252, 70, 10));
    // statusLine may be null, hence the check.
    if (statusLine())
        statusLine()->setAccessibleName(QStringLiteral("Status"));

    m_rules.statusChanged = [this](const StatusLine& line) { showStatus(line); };
    m_rules.captionChanged = [this](const QString& caption) { m_refresh->setText(caption); };
    m_rules.fieldChanged = [this](const ValueRow& row) { showField(row); };
    m_rules.arrowsChanged = [this] { showArrows(); };
    // Each busy true pushes a wait cursor and each false pops one, so the rules must report them
    // in pairs or the cursor stays wrong.
    m_rules.busyChanged = [](bool busy) {
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    };

    // The timer is created stopped. startAutoRefreshIfOn arms it.
    m_autoRefreshTimer = ui.timers.createTimer([this] {
        // One-shot: the Refresh runs from the event loop as if the operator had clicked it.
        m_autoRefreshTimer->stop();
        QMetaObject::invokeMethod(m_refresh, &QPushButton::click, Qt::QueuedConnection);
    });

    // 3. arrows, 4. the "Auto Refresh" box (the chooser set the radios), 6. the values.
    m_autoRefresh->setChecked(app().settings.AutoRefresh.current == 1);
    connect(m_autoRefresh, &QCheckBox::clicked, this, &CValuePage::onAutoRefreshToggled);
    connect(m_target, &TargetChooser::displayPicked, this, &CValuePage::startAutoRefreshIfOn);
    // The arrows and values are shown once before the first auto refresh is armed.
    m_rules.UpdateStepArrows();
    m_rules.ShowValues();
    // 7.
    startAutoRefreshIfOn();
}

CValuePage::~CValuePage() = default;

void CValuePage::addRow(int index, const QRect& at)
{
    // The step lambdas capture row by reference, and indexOf works from its address. Both need the
    // rules' row table to stay in place for the life of the page.
    const ValueRow& row = m_rules.page().rows[std::size_t(index)];
    RowControls& controls = m_rows[std::size_t(index)];
    const DialogUnits& du = units();
    controls.label = new QLabel(this);
    controls.label->setFont(boldFont());
    controls.label->setGeometry(du.rect(at.x(), at.y() + 2, kLabelWidth, 10));
    // A row with no fixed label gets the id of the label named by the model.
    if (!row.label)
        setControlId(controls.label, kModelLabelId);

    // The button is placed in dialog units, then resized to a fixed pixel size; only its position
    // keeps the dialog unit value.
    const auto arrowButton = [&](int id, int x) {
        QPushButton* button = addButton(id, QString(), du.rect(x, at.y(), kArrowWidth, at.height()));
        button->resize(kArrowButtonPixels);
        button->setIconSize(artwork::kStepArrowSize);
        return button;
    };
    controls.decrease = arrowButton(row.decreaseId, at.x() + kLabelWidth);
    controls.value = new QLineEdit(this);
    setControlId(controls.value, row.valueId);
    controls.value->setReadOnly(true);
    controls.value->setAlignment(Qt::AlignCenter);
    controls.value->setFont(boldFont());
    controls.value->setGeometry(
        du.rect(at.x() + kLabelWidth + kArrowWidth + 2, at.y(), kValueWidth, at.height()));
    // Within a row, the decrease arrow is at x + 50, the value at x + 70 (width 30) and the
    // increase arrow at x + 104. In the left column that is 174, 194 and 228.
    controls.increase = arrowButton(row.increaseId, at.x() + kLabelWidth + kArrowWidth + kValueWidth + 4);

    connect(controls.decrease, &QPushButton::clicked, this,
        [this, &row] { m_rules.step(row, StepButton::Decrease); });
    connect(controls.increase, &QPushButton::clicked, this,
        [this, &row] { m_rules.step(row, StepButton::Increase); });
}

int CValuePage::indexOf(const ValueRow& row) const
{
    // The row must be an element of this page's table, otherwise the pointer difference is
    // meaningless.
    return int(&row - m_rules.page().rows.data());
}

void CValuePage::showField(const ValueRow& row)
{
    const RowControls& controls = m_rows[std::size_t(indexOf(row))];
    const QString label = m_rules.label(row);
    controls.label->setText(label);
    controls.value->setText(m_rules.text(row));
    controls.value->setAccessibleName(label + QStringLiteral(" value"));
    controls.decrease->setAccessibleName(label + QStringLiteral(" down"));
    controls.increase->setAccessibleName(label + QStringLiteral(" up"));
}

void CValuePage::showArrows()
{
    // The arrows are drawn for the screen's device pixel ratio so they stay sharp on high-density
    // screens.
    const qreal ratio = devicePixelRatioF();
    for (const ValueRow& row : m_rules.page().rows) {
        const int i = indexOf(row);
        const bool available = m_rules.available(row);
        // The state is stored so arrowsAvailable can report what each row shows.
        m_available[std::size_t(i)] = available;
        const RowControls& controls = m_rows[std::size_t(i)];
        controls.decrease->setIcon(
            QIcon(artwork::stepArrow(artwork::StepDirection::Decrease, available, ratio)));
        controls.increase->setIcon(
            QIcon(artwork::stepArrow(artwork::StepDirection::Increase, available, ratio)));
    }
}

void CValuePage::onRefresh()
{
    m_rules.RefreshValues();
}

void CValuePage::onAutoRefreshToggled(bool checked)
{
    // The choice is stored in the app settings so every value page sees it.
    app().settings.AutoRefresh.current = checked ? 1 : 0;
    startAutoRefreshIfOn();
}

void CValuePage::startAutoRefreshIfOn()
{
    // Nothing is armed while the setting is not 1.
    if (app().settings.AutoRefresh.current == 1)
        m_autoRefreshTimer->start(ValuePageRules::kAutoRefreshMs);
}

} // namespace ordalis
