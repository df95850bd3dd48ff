/*
 * Runs a display status window that shows the rows read by a DisplayStatusReader in a table,
 * driven by a repeating timer. The constructor lays out the status label, the table and the
 * buttons in dialog units, sizes the dialog from the reader's column widths, routes the reader's
 * status text into the label and starts the timer at the reader's start period. On each tick, a
 * reader step of zero leads to a detection; any other step stops the timer and, if displays were
 * found, runs one read whose result sets the next period. Exit stops the timer and closes the
 * serial link.
 */
#include "pages/status_dialog.h"

#include "app/ctavrin_app.h"
#include "link/serial_link.h"
#include "platform/timer_service.h"
#include "widgets/control_id.h"
#include "widgets/dialog_units.h"
#include "widgets/report_list.h"
#include "widgets/tab_order.h"
#include "widgets/ui_context.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace ordalis {

// Shared by every instance of the dialog: while a reading waits, the window keeps painting and a
// later tick could arrive, so this flag makes that tick return at once.
bool LogMessageDlg::s_tickInProgress = false;

LogMessageDlg::LogMessageDlg(UiContext& ui, QWidget* parent) : QDialog(parent), m_ui(ui), m_reader(ui.app)
{
    setWindowTitle(QStringLiteral("Display Status"));
    const QFont dialogFont = DialogUnits::dialogFont();
    setFont(dialogFont);
    const DialogUnits du(dialogFont);

    // The table width is 4 plus the sum of the column widths; for example, columns of 60 and 80
    // give 144, and the dialog is that plus a margin on each side.
    int listWidth = 4;
    for (int column = 0; column < m_reader.columnCount(); ++column)
        listWidth += DisplayStatusReader::columns()[std::size_t(column)].width;
    const int margin = du.x(7);
    setFixedSize(listWidth + 2 * margin, du.y(250));

    m_status = new QLabel(QStringLiteral("Initialization ..."), this);
    setControlId(m_status, StatusControl::Status);
    m_status->setGeometry(margin, du.y(7), listWidth, du.y(12));
    m_status->setAccessibleName(QStringLiteral("Status"));
    m_status->setAccessibleDescription(m_status->text());

    m_list = new QTableWidget(0, m_reader.columnCount(), this);
    setControlId(m_list, StatusControl::List);
    m_list->setGeometry(margin, du.y(22), listWidth, du.y(196));
    m_list->setHorizontalHeaderLabels(DisplayStatusReader::headings(ui.app.settings.DisplayModel.current));
    for (int column = 0; column < m_reader.columnCount(); ++column)
        m_list->setColumnWidth(column, DisplayStatusReader::columns()[std::size_t(column)].width);
    makeReportList(*m_list);
    m_list->setAccessibleName(windowTitle());

    const int buttonTop = du.y(226);
    auto* detect = new QPushButton(QStringLiteral("Detect Monitor"), this);
    setControlId(detect, StatusControl::DetectMonitor);
    detect->setAutoDefault(false);
    detect->setGeometry(margin, buttonTop, du.x(70), du.y(16));
    connect(detect, &QPushButton::clicked, this, &LogMessageDlg::OnDetectMonitor);
    auto* exit = new QPushButton(QStringLiteral("Exit"), this);
    setControlId(exit, StatusControl::Exit);
    exit->setAutoDefault(false);
    exit->setGeometry(margin + listWidth - du.x(60), buttonTop, du.x(60), du.y(16));
    connect(exit, &QPushButton::clicked, this, &LogMessageDlg::reject);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    setControlId(ok, StatusControl::Ok);
    ok->hide();
    orderTabByLayout(*this);

    // The waits of a reading keep the window painting: the text shows while it runs.
    m_reader.statusChanged = [this](const QString& text) {
        m_status->setText(text);
        m_status->setAccessibleDescription(text);
    };

    // The timer calls OnTimer, and it runs until detect, OnTimer or reject stops it.
    m_timer = ui.timers.createTimer([this] { OnTimer(); });
    m_timer->start(DisplayStatusReader::kStartPeriodMs);
}

LogMessageDlg::~LogMessageDlg()
{
    // Stopping here means no tick can reach the dialog while it is being destroyed.
    m_timer->stop();
}

void LogMessageDlg::detect()
{
    // The timer is stopped while the detection runs. It restarts only when a display was found, so
    // a failed detection leaves the dialog idle until Detect Monitor is pressed again.
    m_timer->stop();
    const bool found = m_reader.detect();
    showRows();
    if (found)
        m_timer->start(DisplayStatusReader::kStartPeriodMs);
}

void LogMessageDlg::OnTimer()
{
    if (s_tickInProgress)
        return;
    s_tickInProgress = true;
    // A step of zero means detection has not run yet.
    if (m_reader.step() == 0) {
        detect();
    } else {
        // The timer is stopped before the read because readStep returns the delay to the next
        // tick. When no display was found, the timer stays stopped.
        m_timer->stop();
        if (m_reader.foundCount() > 0) {
            const int period = m_reader.readStep();
            showRows();
            m_timer->start(period);
        }
    }
    s_tickInProgress = false;
}

void LogMessageDlg::OnDetectMonitor()
{
    detect();
}

void LogMessageDlg::showRows()
{
    const std::vector<DisplayStatusReader::Row>& rows = m_reader.rows();
    // Existing items are reused and only the missing ones are created, so a repeated refresh
    // changes only the text; extra rows are dropped when the reader returns fewer.
    m_list->setRowCount(int(rows.size()));
    for (int row = 0; row < int(rows.size()); ++row) {
        for (int column = 0; column < m_reader.columnCount(); ++column) {
            const QString& text = rows[std::size_t(row)][std::size_t(column)];
            QTableWidgetItem* item = m_list->item(row, column);
            if (!item) {
                item = new QTableWidgetItem;
                m_list->setItem(row, column, item);
            }
            item->setText(text);
        }
    }
}

void LogMessageDlg::reject()
{
    // The timer stops before the port is closed, so no further tick reaches the reader afterwards.
    m_timer->stop();
    SerialLink(m_ui.app).close();
    QDialog::reject();
}

} // namespace ordalis
