/*
 * A modal, fixed-size dialog shows an operation's title, message and a progress bar while a timer
 * drives that operation one step per tick. run() resets the outcome flags, starts the timer and
 * blocks in exec(). On each tick, OnTimer() advances the bar and calls runStep with the step state
 * shared in m_ui.processbox. It closes the dialog once a step reports anything but Continue. The
 * user cannot dismiss it: reject() does nothing, and a close is ignored until the operation has
 * ended.
 */
#include "setup/progress_box.h"

#include "app/ctavrin_app.h"
#include "platform/timer_service.h"
#include "widgets/control_id.h"
#include "widgets/dialog_units.h"
#include "widgets/ui_context.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>

namespace ordalis {

CProcessbox::CProcessbox(UiContext& ui, const TimedOperation& operation, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_ui(ui),
      m_operation(operation)
{
    setModal(true);
    const QFont dialogFont = DialogUnits::dialogFont();
    setFont(dialogFont);
    const DialogUnits units(dialogFont);
    // The size and every geometry below are in dialog units, which are turned into pixels through
    // the dialog font's metrics.
    setFixedSize(units.size(230, 180));

    m_title = new QLabel(QString::fromLatin1(operation.title), this);
    setControlId(m_title, ProcessboxControl::Title);
    m_title->setFont(DialogUnits::boldArial(24));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setGeometry(units.rect(7, 20, 216, 30));

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(units.rect(7, 58, 216, 2));

    m_message = new QLabel(QString::fromLatin1(operation.message), this);
    setControlId(m_message, ProcessboxControl::Message);
    m_message->setFont(DialogUnits::boldArial(10));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_message->setGeometry(units.rect(7, 75, 216, 36));

    m_bar = new QProgressBar(this);
    setControlId(m_bar, ProcessboxControl::ProgressBar);
    m_bar->setRange(0, kBarMaximum);
    m_bar->setValue(0);
    m_bar->setTextVisible(false);
    // The bar shows no text, so assistive tools get the operation's title as its name.
    m_bar->setAccessibleName(m_title->text());
    m_bar->setGeometry(units.rect(20, 130, 190, 14));

    // The timer calls back into this dialog. run() starts it, and it is stopped when a step ends
    // the operation and again after exec() returns.
    m_timer = m_ui.timers.createTimer([this] { OnTimer(); });
}

CProcessbox::~CProcessbox() = default;

bool CProcessbox::run()
{
    // Both flags are reset so that each run starts with no outcome. m_ending stays false until a
    // step ends the operation, which keeps closeEvent refusing closes.
    m_succeeded = false;
    m_ending = false;
    m_timer->start(kTickMs);
    exec();
    // Stopping it again here means no tick reaches the dialog once run() has returned its result.
    m_timer->stop();
    return m_succeeded;
}

void CProcessbox::advanceBar()
{
    const int next = m_bar->value() + 1;
    // The bar wraps: at kBarMaximum the next tick puts it back to its minimum of 0. It cycles to
    // show activity rather than measuring real progress.
    m_bar->setValue(next > kBarMaximum ? m_bar->minimum() : next);
}

void CProcessbox::OnTimer()
{
    ProcessboxState& state = m_ui.processbox;
    // The busy flag in the shared state stops a tick that arrives while an earlier one is still
    // inside runStep from starting another step.
    if (state.busy)
        return;
    state.busy = true;
    advanceBar();

    TimedContext context {m_ui.app, *this};
    // runStep reads the step index from the shared state and gets the tick length. Succeeded maps
    // to Accepted, and any other ending to Rejected.
    const StepResult result = runStep(m_operation.steps, state.step, context, kTickMs);
    if (result.phase != StepPhase::Continue) {
        m_timer->stop();
        m_succeeded = result.phase == StepPhase::Succeeded;
        // m_ending is set before the dialog finishes, so closeEvent accepts any close from then
        // on.
        m_ending = true;
        done(m_succeeded ? QDialog::Accepted : QDialog::Rejected);
    }
    state.busy = false;
}

// Escape and other reject requests are swallowed, so the dialog ends only through OnTimer.
void CProcessbox::reject()
{
}

void CProcessbox::closeEvent(QCloseEvent* event)
{
    // Closes from the title bar or the system are refused while the operation runs. Once m_ending
    // is set, the event keeps its default acceptance.
    if (!m_ending)
        event->ignore();
}

} // namespace ordalis
