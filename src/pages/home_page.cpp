/*
 * Runs the home page, the top-level window that owns the other pages. It shows a summary of the
 * wall, a picture of its displays and a list with one row per display, and it carries the layout,
 * power and status commands. Selecting a list row highlights that display in the picture, and
 * releasing the mouse on the picture selects the matching row; both use the same column-major cell
 * index. Page requests arrive on a queued connection and reach the page switcher, passed through
 * the waiter when one is set. A watchdog timer drives the keeper's LAN checks.
 */
#include "pages/home_page.h"

#include "app/ctavrin_app.h"
#include "app/display_list.h"
#include "app/printable_qt.h"
#include "app/project_id.h"
#include "app/wall_geometry.h"
#include "link/command_exchange.h"
#include "link/serial_link.h"
#include "pages/page_factory.h"
#include "pages/status_dialog.h"
#include "platform/timer_service.h"
#include "platform/waiter.h"
#include "protocol/value_names.h"
#include "setup/layout_wizard.h"
#include "setup/progress_box.h"
#include "setup/run_auto_setup.h"
#include "widgets/artwork.h"
#include "widgets/control_id.h"
#include "widgets/report_list.h"
#include "widgets/ui_context.h"
#include "widgets/wall_picture.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include <array>

namespace ordalis {

namespace {

struct ListColumn
{
    const char* title;
    int width;
    Qt::Alignment alignment;
};

constexpr int kPortColumn = 3;
// The port column's header is replaced in fillList to match the connection. Widths are in pixels.
constexpr std::array<ListColumn, 5> kListColumns {{
    {"Monitor ID", 76, Qt::AlignLeft},
    {"Division X", 70, Qt::AlignLeft},
    {"Disivion Y", 70, Qt::AlignLeft},
    {"Port", 100, Qt::AlignHCenter},
    {"External Control", 110, Qt::AlignLeft},
}};

bool isSerial(const CTavrinApp& app)
{
    // ConnectionKind is stored as a byte, so the enum is cast for the comparison.
    return app.ConnectionKind == static_cast<std::uint8_t>(ConnectionKind::Serial);
}

bool isLanEach(const CTavrinApp& app)
{
    return app.ConnectionKind == static_cast<std::uint8_t>(ConnectionKind::LanEach);
}

} // namespace

QString CPAGE1::modelName(int displayModel)
{
    const std::string_view name = SummaryModelName(displayModel);
    // The model name is taken as Latin-1 text.
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

CPAGE1::CPAGE1(UiContext& ui, PageSwitcher::Factory pageFactory)
    : CPageFrame(ui, PageNumber::Home, nullptr),
      m_switcher(*this, pageFactory ? std::move(pageFactory) : PageSwitcher::Factory(&createPage)),
      m_keeper(ui.app)
{
    setWindowIcon(artwork::applicationIcon());
    setWindowTitle(QString::fromLatin1(info().title));

    // Queued, so a request is handled only after the emitting page's handler has returned, never
    // in the middle of it.
    connect(this, &CPageFrame::pageRequested, this, &CPAGE1::handlePageRequest, Qt::QueuedConnection);

    const DialogUnits& du = units();
    QPushButton* layoutSetup = addButton(
        static_cast<int>(HomeControl::LayoutSetup), QStringLiteral("Layout Setup"), du.rect(324, 10, 68, 14));
    connect(layoutSetup, &QPushButton::clicked, this, &CPAGE1::onLayoutSetup);

    addLabel(
        static_cast<int>(HomeControl::SummaryLabel), QStringLiteral("Summary:"), du.rect(124, 32, 60, 10));
    QLabel* summary = addLabel(
        static_cast<int>(HomeControl::Summary), QStringLiteral("Summary:"), du.rect(124, 43, 268, 20));
    summary->setWordWrap(true);
    summary->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    addLabel(static_cast<int>(HomeControl::LayoutLabel), QStringLiteral("Display Physical Layout:"),
        du.rect(124, 65, 150, 10));

    m_picture = new CTestPatternCtrl(app(), this);
    setControlId(m_picture, HomeControl::WallPicture);
    m_picture->setGeometry(du.rect(124, 76, 268, 94));
    connect(m_picture, &CTestPatternCtrl::released, this, &CPAGE1::onPictureReleased);

    QLabel* settingsLabel = addLabel(static_cast<int>(HomeControl::SettingsLabel),
        QStringLiteral("Display Configuration Settings:"), du.rect(124, 174, 160, 10));
    QLabel* matrix = addLabel(
        static_cast<int>(HomeControl::MatrixLine), QStringLiteral("Summary:"), du.rect(292, 174, 100, 10));
    matrix->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    m_list = new QTableWidget(0, static_cast<int>(kListColumns.size()), this);
    setControlId(m_list, HomeControl::DisplayListView);
    m_list->setGeometry(du.rect(124, 186, 268, 84));
    m_list->setAccessibleName(settingsLabel->text());

    QPushButton* status = addButton(static_cast<int>(HomeControl::DisplayStatus),
        QStringLiteral("DIsplay Status"), du.rect(258, 280, 62, 14));
    connect(status, &QPushButton::clicked, this, &CPAGE1::onDisplayStatus);
    QPushButton* powerOff = addButton(
        static_cast<int>(HomeControl::PowerOff), QStringLiteral("Power OFF"), du.rect(204, 280, 50, 14));
    connect(powerOff, &QPushButton::clicked, this, &CPAGE1::onPowerOff);
    QPushButton* powerOn = addButton(
        static_cast<int>(HomeControl::PowerOn), QStringLiteral("Power ON"), du.rect(150, 280, 50, 14));
    connect(powerOn, &QPushButton::clicked, this, &CPAGE1::onPowerOn);
    QPushButton* ssh = addButton(
        static_cast<int>(HomeControl::SshConnect), QStringLiteral("SSH Connect"), du.rect(64, 280, 50, 14));
    // The SSH button is built but kept hidden; RefreshHomePage hides it again.
    ssh->hide();

    // The cell size is taken from the picture's geometry, so the picture must already be placed.
    SetCellSize(app(), m_picture->width(), m_picture->height());
    m_picture->setPictureStyle(PictureStyle::Home);

    for (int column = 0; column < static_cast<int>(kListColumns.size()); ++column) {
        const ListColumn& entry = kListColumns[column];
        auto* header = new QTableWidgetItem(QString::fromLatin1(entry.title));
        header->setTextAlignment(entry.alignment | Qt::AlignVCenter);
        m_list->setHorizontalHeaderItem(column, header);
        m_list->setColumnWidth(column, entry.width);
    }
    makeReportList(*m_list);
    // One line of text per row, as a report-style list shows it.
    m_list->verticalHeader()->setDefaultSectionSize(m_list->fontMetrics().height() + 4);
    connect(m_list, &QTableWidget::itemSelectionChanged, this, &CPAGE1::onListSelectionChanged);

    // Fills the summary, the list and the selection before the watchdog starts.
    RefreshHomePage();

    m_watchdog = ui.timers.createTimer([this] { OnTimer(); });
    // The watchdog runs for the page's whole life and is stopped only by LeaveProgram.
    m_watchdog->start(kWatchdogPeriodMs);
}

CPAGE1::~CPAGE1()
{
    // Pending deliveries for this page are dropped before the pages are closed, so none runs on a
    // destroyed page.
    if (Waiter* waiter = app().services.waiter)
        waiter->forget(this);
    m_switcher.closeAll();
}

QString CPAGE1::summaryText() const
{
    const CTavrinApp& shared = app();
    const int columns = shared.WallColumns;
    const int rows = shared.WallRows;
    const QString model = modelName(shared.settings.DisplayModel.current);
    // When every display is on the LAN, the sentence names no link to a first display. Otherwise
    // it names RS232 or LAN for the PC's link. Example: a 3 by 2 wall gives "6 (...) displays
    // arranged as 3 columns by 2 rows".
    if (isLanEach(shared)) {
        return QStringLiteral(
            "%1  (%2) displays arranged as %3 columns by %4 rows. This PC and all displays are "
            "connected via LAN")
            .arg(columns * rows)
            .arg(model)
            .arg(columns)
            .arg(rows);
    }
    return QStringLiteral(
        "%1 (%2) displays arranged as %3 columns by %4 rows. This PC is connected to the first "
        "display via %5")
        .arg(columns * rows)
        .arg(model)
        .arg(columns)
        .arg(rows)
        .arg(isSerial(shared) ? QStringLiteral("RS232") : QStringLiteral("LAN"));
}

void CPAGE1::RefreshHomePage()
{
    CTavrinApp& shared = app();
    // Panel items come first, since their visibility depends on the connection kind and model,
    // which the layout may have changed.
    updatePanelItems();
    findControl<QLabel>(this, HomeControl::Summary)->setText(summaryText());
    findControl<QPushButton>(this, HomeControl::SshConnect)->hide();
    findControl<QLabel>(this, HomeControl::MatrixLine)
        ->setText(QStringLiteral("Matrix_X=%1, Matrix_Y=%2").arg(shared.WallColumns).arg(shared.WallRows));
    fillList();

    if (m_list->rowCount() > 0) {
        m_list->scrollToItem(m_list->item(0, 0));
        // Selecting the first row fires onListSelectionChanged, which highlights that display in
        // the picture.
        m_list->selectRow(0);
        m_list->setFocus();
    }

    const int model = shared.settings.DisplayModel.current;
    auto* status = findControl<QPushButton>(this, HomeControl::DisplayStatus);
    // Models 5 and 6 disable the status button and models up to 4 enable it. Any other model
    // leaves the button as it was.
    if (model == 5 || model == 6)
        status->setEnabled(false);
    else if (model <= 4)
        status->setEnabled(true);
}

void CPAGE1::fillList()
{
    const CTavrinApp& shared = app();
    const bool serial = isSerial(shared);
    const bool lanEach = isLanEach(shared);

    m_list->clearSelection();
    m_list->setRowCount(0);
    // Removing and inserting the port column drops its old header, so it can be titled for the
    // current connection.
    m_list->removeColumn(kPortColumn);
    m_list->insertColumn(kPortColumn);
    auto* header = new QTableWidgetItem(serial ? QStringLiteral("COM Port") : QStringLiteral("IP Address"));
    header->setTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    m_list->setHorizontalHeaderItem(kPortColumn, header);
    m_list->setColumnWidth(kPortColumn, kListColumns[kPortColumn].width);

    const int columns = shared.WallColumns;
    const int rows = shared.WallRows;
    // The row count is set before filling; display n goes to row n - 1.
    m_list->setRowCount(columns * rows);
    for (int i = 0; i < rows; ++i) {
        for (int c = 0; c < columns; ++c) {
            // Displays are numbered in a snake: even wall rows count columns left to right, odd
            // ones right to left. Example, 3 by 2: displays 1-3 are columns 1-3 of row 1, display
            // 4 is column 3 of row 2, and display 6 is column 1. With FirstDisplayAtBottom, row 1
            // becomes row 2 and the other way round.
            const int n = i * columns + c + 1;
            const int column = i % 2 == 0 ? c + 1 : columns - c;
            const int row = shared.FirstDisplayAtBottom ? rows - i : i + 1;

            QString port = QStringLiteral("NA");
            QString control = QStringLiteral("RS485 Looping");
            // When every display is on the LAN, each row shows its display-list address, empty
            // past the list's end. Otherwise only display 1 shows a port and link, and the rest
            // show NA and RS485 Looping.
            if (lanEach) {
                const std::size_t record = static_cast<std::size_t>(n - 1);
                port = record < shared.DisplayList.size() ? printableText(shared.DisplayList[record].address)
                                                          : QString();
                control = QStringLiteral("LAN");
            } else if (n == 1) {
                port = serial ? QStringLiteral("COM%1").arg(shared.settings.ComPort.current)
                              : printableText(shared.settings.IpAddress.current);
                control = serial ? QStringLiteral("RS232") : QStringLiteral("LAN");
            }

            const std::array<QString, 5> texts {
                QString::number(n), QString::number(column), QString::number(row), port, control};
            for (int k = 0; k < static_cast<int>(texts.size()); ++k)
                m_list->setItem(n - 1, k, reportItem(texts[k], kListColumns[k].alignment));
        }
    }
}

void CPAGE1::ResizeWallPicture()
{
    SetCellSize(app(), m_picture->width(), m_picture->height());
    m_picture->redraw();
}

void CPAGE1::onListSelectionChanged()
{
    const QList<QTableWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return;
    const int row = selected.first()->row();
    const QTableWidgetItem* columnItem = m_list->item(row, 1);
    const QTableWidgetItem* rowItem = m_list->item(row, 2);
    if (!columnItem || !rowItem)
        return;
    const int x = columnItem->text().toInt();
    const int y = rowItem->text().toInt();
    // The picture counts cells column by column: rows times (x - 1) plus (y - 1). Example: 2 rows,
    // column 3, row 1 gives 4.
    m_picture->setHighlightedCell(app().WallRows * (x - 1) + (y - 1));
    m_picture->redraw();
}

void CPAGE1::onPictureReleased(const QPoint& pos)
{
    const QRect control = m_picture->geometry();
    // pos is in the picture's coordinates. Once moved to the page's coordinates, a point outside
    // the picture is dropped.
    const QPoint point = control.topLeft() + pos;
    if (!control.contains(point))
        return;
    const int cell = CellAtPoint(app(), control.left() + control.width() / 5, control.top(), point);
    if (cell == kNoCell)
        return;

    const int rows = app().WallRows;
    // This is the inverse of the index in onListSelectionChanged: cell 4 with 2 rows is column 3,
    // row 1.
    const QString column = QString::number(cell / rows + 1);
    const QString row = QString::number(cell % rows + 1);
    for (int r = 0; r < m_list->rowCount(); ++r) {
        const QTableWidgetItem* columnItem = m_list->item(r, 1);
        const QTableWidgetItem* rowItem = m_list->item(r, 2);
        // Selecting the row fires onListSelectionChanged. The highlight below is set either way,
        // even when no row matches.
        if (columnItem && rowItem && columnItem->text() == column && rowItem->text() == row) {
            m_list->scrollToItem(m_list->item(r, 0));
            m_list->selectRow(r);
            m_list->setFocus();
            break;
        }
    }
    m_picture->setHighlightedCell(cell);
    m_picture->redraw();
}

void CPAGE1::onPowerOn()
{
    powerAll(true);
}

void CPAGE1::onPowerOff()
{
    powerAll(false);
}

// Both power buttons address every display, whatever the pages' target is; the progress box
// then paces the displays' start or stop (PendingPowerAction 0: on, 1: off).
void CPAGE1::powerAll(bool on)
{
    // A failed write stops here: no pending action, no progress box and no reset.
    if (!CommandExchange(app()).WriteValue(0, CommandCode("POW"), on ? 1 : 0))
        return;
    app().PendingPowerAction = on ? 0 : 1;
    {
        // The box is scoped, so it is gone before the project id is reset and the serial port is
        // closed.
        CProcessbox box(ui(), on ? powerOnOperation() : powerOffOperation(), this);
        box.run();
    }
    if (on)
        ResetProjectId(app());
    // The port is closed after the power operation; the next exchange opens it again.
    SerialLink(app()).close();
}

void CPAGE1::onLayoutSetup()
{
    // The keeper must not rebuild connections the wizard is about to replace.
    app().WatchdogPaused = true;
    // Defaults to Cancel. The wizard is destroyed before the display list is rebuilt.
    CLayoutSetupDLg::Outcome outcome = CLayoutSetupDLg::Outcome::Cancel;
    {
        CLayoutSetupDLg wizard(ui(), this);
        outcome = wizard.run();
    }
    // Any outcome but Cancel rebuilds the display list. The page is refreshed and the picture
    // resized even after Cancel.
    if (outcome != CLayoutSetupDLg::Outcome::Cancel)
        BuildDisplayList(app());
    RefreshHomePage();
    ResizeWallPicture();
    // The watchdog resumes before auto setup runs.
    app().WatchdogPaused = false;
    if (outcome == CLayoutSetupDLg::Outcome::AutoSetup)
        RunAutoSetup(ui(), this);
}

void CPAGE1::onDisplayStatus()
{
    LogMessageDlg status(ui(), this);
    status.exec();
}

void CPAGE1::OnTimer()
{
    m_keeper.LanWatchdog();
}

void CPAGE1::handlePageRequest(int sender, int action)
{
    // A request that arrives while the program waits stays queued until the wait is over.
    if (Waiter* waiter = app().services.waiter) {
        waiter->deliver(this, [this, sender, action] { switchFor(sender, action); });
        return;
    }
    switchFor(sender, action);
}

void CPAGE1::switchFor(int sender, int action)
{
    if (action == static_cast<int>(PageAction::Exit)) {
        // Exit leaves the program and Follow goes to the switcher's FollowPage for the sender.
        // Other actions switch only when they map to a page; unknown ones are ignored.
        LeaveProgram();
    } else if (action == static_cast<int>(PageAction::Follow)) {
        m_switcher.FollowPage(sender);
    } else if (const PageInfo* to = pageForAction(action)) {
        m_switcher.SwitchPage(sender, static_cast<int>(to->number));
    }
}

void CPAGE1::onExit()
{
    // The home page leaves directly instead of posting an Exit request to itself.
    LeaveProgram();
}

void CPAGE1::setCovered(bool covered)
{
    if (covered) {
        // A second covering call while children are put away does nothing, so they are not
        // recorded twice.
        if (!m_putAway.empty())
            return;
        for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // Child pages stay up; only other visible direct children are hidden and recorded.
            if (!qobject_cast<CPageFrame*>(child) && !child->isHidden()) {
                m_putAway.emplace_back(child);
                child->hide();
            }
        }
        return;
    }
    // Guarded pointers skip children destroyed while hidden. Only children this page hid are shown
    // again.
    for (const QPointer<QWidget>& child : m_putAway) {
        if (child)
            child->show();
    }
    m_putAway.clear();
}

void CPAGE1::LeaveProgram()
{
    m_switcher.closeAll();
    m_watchdog->stop();
    // done(0) ends the home page's dialog with result 0.
    done(0);
}

} // namespace ordalis
