/*
 * Lists display devices found on the network and lets the operator pick or type one IP address,
 * which the caller reads back from IpText after exec returns Accepted. The caller sets IpText,
 * MonitorId, Column and Row before exec. exec then refills the table from the app's SearchList, so
 * the results of the last search reappear each time the dialog opens. The Search button clears
 * both the table and SearchList, then refills them together through a UDP search or a TCP probe,
 * chosen by the LAN type setting. A double-click or Enter on a row copies its IP column into the
 * edit box, and OK takes whatever the edit box then holds.
 */
#include "setup/ip_search_dialog.h"

#include "app/ctavrin_app.h"
#include "rules/display_search.h"
#include "rules/probe_search.h"
#include "widgets/control_id.h"
#include "widgets/dialog_units.h"
#include "widgets/report_list.h"
#include "widgets/tab_order.h"
#include "widgets/ui_context.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace ordalis {

namespace {

// Index of the "IP Address" column set up in the constructor; onDoubleClicked reads the picked
// address from it.
constexpr int kIpColumn = 2;
// Value of the LAN type setting that selects the UDP search; it is the index of "USR-WIFIRS232" in
// the wizard's LAN Module list, and every other value uses the TCP probe.
constexpr int kUsrWifiModules = 1; // "Lan Type"

} // namespace

QString CIpSearchDlg::titleFor(int monitorId, int column, int row)
{
    // Monitor ID 0, as the wizard's single-address search passes, gives a one-line title; any
    // other ID adds a second line, e.g. ID 3 at column 2, row 1 gives "...for Monitor ID = 3,
    // Location = (2,1)".
    if (monitorId == 0)
        return QStringLiteral("Display IP Address Edit");
    return QStringLiteral("Display IP Address Edit\nfor Monitor ID = %1, Location = (%2,%3)")
        .arg(monitorId)
        .arg(column)
        .arg(row);
}

CIpSearchDlg::CIpSearchDlg(UiContext& ui, QWidget* parent) : QDialog(parent), m_ui(ui)
{
    setWindowTitle(QStringLiteral("Dialog"));
    const QFont dialogFont = DialogUnits::dialogFont();
    setFont(dialogFont);
    const DialogUnits du(dialogFont);
    // The size and every rectangle below are in dialog units, which du converts to pixels for the
    // dialog font.
    setFixedSize(du.size(240, 250));

    m_title = new QLabel(this);
    setControlId(m_title, IpSearchControl::Title);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setGeometry(du.rect(7, 7, 226, 34));

    auto* label = new QLabel(QStringLiteral("Display IP Address:"), this);
    setControlId(label, IpSearchControl::AddressLabel);
    label->setGeometry(du.rect(10, 50, 80, 12));
    m_edit = new QLineEdit(this);
    setControlId(m_edit, IpSearchControl::AddressEdit);
    m_edit->setGeometry(du.rect(92, 48, 100, 14));
    label->setBuddy(m_edit);

    m_status = new QLabel(QStringLiteral("Available display list:"), this);
    setControlId(m_status, IpSearchControl::Status);
    m_status->setGeometry(du.rect(10, 70, 220, 12));

    m_list = new QTableWidget(0, 3, this);
    setControlId(m_list, IpSearchControl::DeviceList);
    m_list->setGeometry(du.rect(10, 84, 220, 126));
    m_list->setHorizontalHeaderLabels(
        {QStringLiteral("No."), QStringLiteral("Device Name"), QStringLiteral("IP Address")});
    m_list->setColumnWidth(0, 50);
    m_list->setColumnWidth(1, 120);
    m_list->setColumnWidth(2, 120);
    makeReportList(*m_list);
    m_list->setAccessibleName(QStringLiteral("Available display list"));
    connect(m_list, &QTableWidget::cellDoubleClicked, this, &CIpSearchDlg::onDoubleClicked);
    // Enter on a row picks it as a double-click does.
    connect(m_list, &QTableWidget::activated, this, &CIpSearchDlg::onDoubleClicked);

    auto* search = new QPushButton(QStringLiteral("Search display"), this);
    setControlId(search, IpSearchControl::Search);
    search->setGeometry(du.rect(10, 222, 70, 16));
    connect(search, &QPushButton::clicked, this, &CIpSearchDlg::SearchDisplays);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    setControlId(ok, IpSearchControl::Ok);
    // Enter presses the button that has the focus, and "OK" from anywhere else.
    ok->setDefault(true);
    ok->setGeometry(du.rect(122, 222, 50, 16));
    connect(ok, &QPushButton::clicked, this, &CIpSearchDlg::onOk);
    auto* exit = new QPushButton(QStringLiteral("Exit"), this);
    setControlId(exit, IpSearchControl::Exit);
    exit->setGeometry(du.rect(180, 222, 50, 16));
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    orderTabByLayout(*this);
}

int CIpSearchDlg::exec()
{
    // Opening: the rows of the last search, the caller's address and the title.
    m_title->setFont(DialogUnits::boldArial(MonitorId != 0 ? 20 : 24));
    // The table is emptied before the refill so its rows are not doubled when exec runs again on
    // the same dialog.
    m_list->setRowCount(0);
    for (const IPSearch& record : m_ui.app.SearchList)
        addRow(record);
    m_edit->setText(IpText);
    m_title->setText(titleFor(MonitorId, Column, Row));
    return QDialog::exec();
}

void CIpSearchDlg::addRow(const IPSearch& record)
{
    const int row = m_list->rowCount();
    m_list->insertRow(row);
    // Column 0 numbers rows from 1, so the first record shows "1"; record.first fills Device Name
    // and record.second IP Address.
    const QString texts[] = {QString::number(row + 1), record.first, record.second};
    for (int column = 0; column < 3; ++column)
        m_list->setItem(row, column, new QTableWidgetItem(texts[column]));
}

void CIpSearchDlg::SearchDisplays()
{
    CTavrinApp& app = m_ui.app;
    m_list->setRowCount(0);
    // SearchList is cleared with the table, and each found record is added to both in the same
    // step, so the two stay in the same order and exec can rebuild the table from SearchList
    // later.
    app.SearchList.clear();
    setButtonsEnabled(false);
    setStatus(QStringLiteral("Device searching...please wait"));

    if (app.settings.LanType.current == kUsrWifiModules) {
        // The UDP search hands each accepted record to the callback as it is found, so rows appear
        // one by one; its return value is the number accepted, used only for the count in the
        // status.
        const int accepted = UdpDisplaySearch(app).run([&](const IPSearch& record) {
            addRow(record);
            app.SearchList.push_back(record);
        });
        if (accepted > 0)
            setStatus(QStringLiteral("Available display list: (%1 devices are searched)").arg(accepted));
    } else {
        // The TCP probe returns all records at once; an empty result writes "NO devices" in the
        // status.
        const std::vector<IPSearch> found = TcpProbeSearch(app).run();
        for (const IPSearch& record : found) {
            addRow(record);
            app.SearchList.push_back(record);
        }
        setStatus(found.empty()
                ? QStringLiteral("Available display list: (NO devices are searched)")
                : QStringLiteral("Available display list: (%1 devices are searched)").arg(found.size()));
    }
    setButtonsEnabled(true);
}

void CIpSearchDlg::onDoubleClicked()
{
    // Also reached by Enter through the activated signal; the row of the first selected item is
    // used, whichever column was clicked.
    const QList<QTableWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return;
    const QTableWidgetItem* address = m_list->item(selected.first()->row(), kIpColumn);
    if (!address)
        return;
    // IpText is set here as well as in the edit box, but the caller reads it only after OK, and
    // onOk overwrites it from the edit box.
    IpText = address->text();
    m_edit->setText(IpText);
}

void CIpSearchDlg::onOk()
{
    // What the edit box shows is what the operator confirms, typed or picked.
    IpText = m_edit->text();
    accept();
}

void CIpSearchDlg::setStatus(const QString& text)
{
    m_status->setText(text);
    m_status->setAccessibleDescription(text);
    // The search blocks this thread: show the text before it starts.
    m_status->repaint();
}

void CIpSearchDlg::setButtonsEnabled(bool enabled)
{
    // The buttons are found by control ID, not kept as members; each ID must name a push button
    // created in the constructor.
    for (IpSearchControl id : {IpSearchControl::Search, IpSearchControl::Ok, IpSearchControl::Exit})
        findControl<QPushButton>(this, id)->setEnabled(enabled);
}

} // namespace ordalis
