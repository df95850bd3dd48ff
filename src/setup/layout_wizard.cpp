/*
 * Runs a wizard that edits the video wall layout: connection kind, display model, wall size, the
 * first display's corner, and either the serial port, one display address and port, or an address
 * per display. Each list and radio handler writes its choice straight into the shared CTavrinApp
 * and calls UpdateWizardLayout. That call shows only the controls for the current connection kind,
 * refills the address list and redraws the wall picture. The constructor runs build, which creates
 * each control and gives it a control ID, then open, which records a snapshot and loads the
 * controls from the app; later code reaches controls through findControl with those IDs. Cancel
 * puts back the snapshot, OK and Auto Setup copy the single address and port into the settings,
 * and run reports which of the three ended the dialog.
 */
#include "setup/layout_wizard.h"

#include "app/ctavrin_app.h"
#include "app/printable_qt.h"
#include "app/wall_geometry.h"
#include "link/port_names.h"
#include "link/serial_link.h"
#include "platform/prompts.h"
#include "protocol/value_names.h"
#include "setup/ip_search_dialog.h"
#include "widgets/artwork.h"
#include "widgets/control_id.h"
#include "widgets/dialog_units.h"
#include "widgets/report_list.h"
#include "widgets/tab_order.h"
#include "widgets/ui_context.h"
#include "widgets/wall_picture.h"

#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include <array>

namespace ordalis {

namespace {

constexpr QColor kHeadingColour {0, 0, 200};
constexpr QColor kEditorBackground {200, 200, 20};
constexpr int kMonitorIdColumn = 0;
constexpr int kAddressColumn = 1;
// Largest column or row count the size lists offer; list index i stands for a side of i + 1, so
// index 3 is a 4-column wall.
constexpr int kMaxWallSide = 10;

// The four section headings, painted blue in build and given a bold font in open.
constexpr std::array<WizardControl, 4> kHeadings {WizardControl::ConnectionHeading,
    WizardControl::SizeHeading, WizardControl::LocationHeading, WizardControl::PortHeading};

const QString kLocationHeading = QStringLiteral("3. The location of the 1st Display connected to the PC:");
const QString kAddressesHeading = QStringLiteral("3. Display IP Settings:");

// ConnectionKind is kept as a byte in the app, so the enum is cast before comparing.
bool isKind(const CTavrinApp& app, ConnectionKind kind)
{
    return app.ConnectionKind == static_cast<std::uint8_t>(kind);
}

// An address list cell shows the address as printable text (it comes from the IP settings file,
// or the settings store) and keeps it as written, which is what is edited, searched and stored.
constexpr int kAddressRole = Qt::UserRole;

void setAddress(QTableWidgetItem& item, const QString& address)
{
    item.setText(printableText(address));
    item.setData(kAddressRole, address);
}

QString addressOf(const QTableWidgetItem& item)
{
    return item.data(kAddressRole).toString();
}

// The number at the start of a text, as the port edit is read; 0 when there is none.
std::int32_t leadingNumber(const QString& text)
{
    // value is 64-bit so building it from digits cannot overflow; parsing stops at the first
    // non-digit, e.g. "8023x" gives 8023, and "x" or an empty text gives 0.
    std::int64_t value = 0;
    for (const QChar c : text.trimmed()) {
        if (!c.isDigit() || value > 0x7FFFFFFF / 10)
            break;
        value = value * 10 + c.digitValue();
    }
    return static_cast<std::int32_t>(value);
}

} // namespace

CLayoutSetupDLg::CLayoutSetupDLg(UiContext& ui, QWidget* parent) : QDialog(parent), m_ui(ui)
{
    // build must run first: open and every handler look controls up by their IDs, and open then
    // reads the app state into them.
    build();
    open();
}

CLayoutSetupDLg::~CLayoutSetupDLg() = default;

CTavrinApp& CLayoutSetupDLg::app() const
{
    return m_ui.app;
}

void CLayoutSetupDLg::build()
{
    setWindowTitle(QStringLiteral("Video Wall Layout Wizard"));
    const QFont dialogFont = DialogUnits::dialogFont();
    setFont(dialogFont);
    const DialogUnits du(dialogFont);
    // This size and every rectangle below are dialog units converted by du, so the layout scales
    // with the dialog font.
    setFixedSize(du.size(356, 300));

    const auto label = [&](WizardControl id, const QString& text, QRect rect) {
        auto* widget = new QLabel(text, this);
        setControlId(widget, id);
        widget->setGeometry(rect);
        return widget;
    };
    const auto plainLabel = [&](const QString& text, QRect rect) {
        auto* widget = new QLabel(text, this);
        widget->setGeometry(rect);
        return widget;
    };
    // Each field is named by the label beside it.
    const auto tie
        = [&](QLabel* caption, WizardControl field) { caption->setBuddy(findControl(this, field)); };
    const auto list
        = [&](WizardControl id, QStringList items, QRect rect, void (CLayoutSetupDLg::*handler)(int)) {
              auto* combo = new QComboBox(this);
              setControlId(combo, id);
              combo->addItems(items);
              combo->setGeometry(rect);
              // Combos report activated, which Qt emits only for a choice made by the user, so the
              // selectIn calls in open set the lists without running these handlers.
              connect(combo, &QComboBox::activated, this, handler);
              return combo;
          };
    const auto button = [&](WizardControl id, const QString& text, QRect rect) {
        auto* widget = new QPushButton(text, this);
        setControlId(widget, id);
        // Enter presses the button that has the focus, and "OK" from anywhere else.
        widget->setGeometry(rect);
        return widget;
    };
    const auto edit = [&](WizardControl id, QRect rect) {
        auto* widget = new QLineEdit(this);
        setControlId(widget, id);
        widget->setGeometry(rect);
        return widget;
    };

    // 1. Connection and model.
    label(WizardControl::ConnectionHeading,
        QStringLiteral("1. Select how the PC connects to the 1st Display and each other:"),
        du.rect(7, 5, 342, 12));
    QLabel* connectionLabel = plainLabel(QStringLiteral("Connection"), du.rect(15, 22, 52, 10));
    list(WizardControl::Connection,
        {QStringLiteral("Single COM port with daisy-chained RS485"),
            QStringLiteral("Single LAN with daisy-chained RS485")},
        du.rect(70, 20, 180, 14), &CLayoutSetupDLg::onConnectionChosen);
    // tie finds the field by its ID, so each call comes after that field is created.
    tie(connectionLabel, WizardControl::Connection);
    QLabel* modelLabel
        = label(WizardControl::ModelLabel, QStringLiteral("Display Model"), du.rect(15, 40, 52, 10));
    QStringList models;
    for (const std::string_view model : kDisplayModelNames)
        models.append(QString::fromLatin1(model.data(), qsizetype(model.size())));
    list(WizardControl::DisplayModel, models, du.rect(70, 38, 90, 14), &CLayoutSetupDLg::onModelChosen);
    tie(modelLabel, WizardControl::DisplayModel);
    QLabel* moduleLabel
        = label(WizardControl::LanModuleLabel, QStringLiteral("LAN Module"), du.rect(165, 40, 40, 10));
    // The LAN Module label and list are built hidden; the list's value is the LAN type that
    // CIpSearchDlg reads to pick its search method.
    moduleLabel->hide();
    list(WizardControl::LanModule, {QStringLiteral("Build-in"), QStringLiteral("USR-WIFIRS232")},
        du.rect(205, 38, 60, 14), &CLayoutSetupDLg::onLanModuleChosen)
        ->hide();
    tie(moduleLabel, WizardControl::LanModule);

    const struct
    {
        WizardControl id;
        ConnectionKind kind;
    } diagrams[] = {
        {WizardControl::SerialDiagram, ConnectionKind::Serial},
        {WizardControl::LanDiagram, ConnectionKind::Lan},
        {WizardControl::HubDiagram, ConnectionKind::LanEach},
        {WizardControl::WirelessDiagram, ConnectionKind::Wireless},
    };
    // The four diagrams share one rectangle and start hidden; UpdateWizardLayout shows the one
    // whose kind matches the app's ConnectionKind.
    for (const auto& diagram : diagrams) {
        QLabel* picture = label(diagram.id, QString(), du.rect(180, 36, 172, 36));
        picture->setPixmap(artwork::connectionDiagram(diagram.kind));
        picture->setAlignment(Qt::AlignCenter);
        picture->hide();
    }

    // 2. Size.
    label(WizardControl::SizeHeading, QStringLiteral("2. Video Wall Size:"), du.rect(7, 60, 200, 12));
    QStringList sides;
    for (int side = 1; side <= kMaxWallSide; ++side)
        sides.append(QString::number(side));
    QLabel* columnsLabel = plainLabel(QStringLiteral("Columns"), du.rect(15, 78, 32, 10));
    list(WizardControl::Columns, sides, du.rect(50, 76, 34, 14), &CLayoutSetupDLg::onColumnsChosen);
    tie(columnsLabel, WizardControl::Columns);
    QLabel* rowsLabel = plainLabel(QStringLiteral("Rows"), du.rect(100, 78, 22, 10));
    list(WizardControl::Rows, sides, du.rect(124, 76, 34, 14), &CLayoutSetupDLg::onRowsChosen);
    tie(rowsLabel, WizardControl::Rows);

    // 3. First display's corner, or each display's address.
    label(WizardControl::LocationHeading, kLocationHeading, du.rect(7, 96, 342, 12));
    auto* bottomLeft = new QRadioButton(QStringLiteral("Bottom left"), this);
    setControlId(bottomLeft, WizardControl::BottomLeft);
    bottomLeft->setGeometry(du.rect(15, 114, 70, 12));
    connect(bottomLeft, &QRadioButton::clicked, this, &CLayoutSetupDLg::onBottomLeftClicked);
    auto* topLeft = new QRadioButton(QStringLiteral("Top left"), this);
    setControlId(topLeft, WizardControl::TopLeft);
    topLeft->setGeometry(du.rect(15, 130, 70, 12));
    connect(topLeft, &QRadioButton::clicked, this, &CLayoutSetupDLg::onTopLeftClicked);

    // The picture draws the wall from the shared app state; its released signal is mapped to a
    // cell in onPictureReleased.
    m_picture = new CTestPatternCtrl(app(), this);
    setControlId(m_picture, WizardControl::WallPicture);
    m_picture->setGeometry(du.rect(90, 112, 136, 92));
    connect(m_picture, &CTestPatternCtrl::released, this, &CLayoutSetupDLg::onPictureReleased);

    m_addresses = new QTableWidget(0, 2, this);
    setControlId(m_addresses, WizardControl::AddressList);
    m_addresses->setGeometry(du.rect(232, 112, 118, 74));
    makeReportList(*m_addresses);
    m_addresses->setAccessibleName(QStringLiteral("Display IP Settings"));
    connect(
        m_addresses, &QTableWidget::itemSelectionChanged, this, &CLayoutSetupDLg::onAddressSelectionChanged);
    connect(m_addresses, &QTableWidget::cellDoubleClicked, this, &CLayoutSetupDLg::onAddressDoubleClicked);
    // F2 opens the editor of the current row's address as a double-click does (Enter stays "OK").
    m_addresses->installEventFilter(this);
    m_addresses->hide();

    // m_cellEditor is a child of the dialog, not of the table, and floats over the address cell
    // being edited; the event filter commits it on focus loss or Enter.
    m_cellEditor = new QLineEdit(this);
    setControlId(m_cellEditor, WizardControl::CellEditor);
    QPalette editorColours = m_cellEditor->palette();
    editorColours.setColor(QPalette::Base, kEditorBackground);
    m_cellEditor->setPalette(editorColours);
    m_cellEditor->setAccessibleName(QStringLiteral("IP Address"));
    m_cellEditor->installEventFilter(this);
    m_cellEditor->hide();

    QPushButton* searchRow
        = button(WizardControl::SearchRow, QStringLiteral("Search"), du.rect(232, 190, 50, 14));
    connect(searchRow, &QPushButton::clicked, this, &CLayoutSetupDLg::onSearchRow);
    searchRow->hide();

    auto* separator = new QFrame(this);
    setControlId(separator, WizardControl::Separator);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    separator->setGeometry(du.rect(7, 210, 342, 2));

    // 4. Serial port or LAN address.
    label(WizardControl::PortHeading, QStringLiteral("4. Communication port:"), du.rect(7, 216, 200, 12));
    label(WizardControl::PortLabel, QStringLiteral("Select COM Port:"), du.rect(15, 234, 70, 10));
    list(WizardControl::SerialPorts, {}, du.rect(88, 232, 130, 14), &CLayoutSetupDLg::onSerialPortChosen);
    // The address edit takes the same place as the COM port list; UpdateWizardLayout shows at most
    // one of them, the list for Serial and the edit for Lan or Wireless.
    edit(WizardControl::AddressEdit, du.rect(88, 232, 80, 13));
    QPushButton* searchFirst
        = button(WizardControl::SearchFirst, QStringLiteral("Search"), du.rect(172, 231, 40, 14));
    connect(searchFirst, &QPushButton::clicked, this, &CLayoutSetupDLg::onSearchFirst);
    QLabel* portLabel
        = label(WizardControl::TelnetPortLabel, QStringLiteral("Port:"), du.rect(222, 234, 20, 10));
    QLineEdit* port = edit(WizardControl::PortEdit, du.rect(244, 232, 40, 13));
    portLabel->setBuddy(port);
    // The validator keeps the port text to whole numbers in this range; finish still reads it with
    // leadingNumber.
    port->setValidator(new QIntValidator(0, 99999999, port));
    QLabel* typeLabel = label(
        WizardControl::ConnectionTypeLabel, QStringLiteral("Connection Type:"), du.rect(15, 252, 70, 10));
    list(WizardControl::ConnectionType, {QStringLiteral("Telnet")}, du.rect(88, 250, 60, 14),
        &CLayoutSetupDLg::onConnectionTypeChosen);
    tie(typeLabel, WizardControl::ConnectionType);
    QLabel* loginLabel
        = label(WizardControl::LoginIdLabel, QStringLiteral("Login ID:"), du.rect(160, 252, 40, 10));
    edit(WizardControl::LoginIdEdit, du.rect(202, 250, 50, 13));
    tie(loginLabel, WizardControl::LoginIdEdit);
    QLabel* passwordLabel
        = label(WizardControl::PasswordLabel, QStringLiteral("Login Password:"), du.rect(256, 252, 50, 10));
    edit(WizardControl::PasswordEdit, du.rect(306, 250, 44, 13))->setEchoMode(QLineEdit::Password);
    tie(passwordLabel, WizardControl::PasswordEdit);

    QPushButton* autoSetup
        = button(WizardControl::AutoSetup, QStringLiteral("Auto Setup"), du.rect(160, 278, 60, 14));
    // Auto Setup and OK both go through finish, which ends the dialog with a different result code
    // for each.
    connect(autoSetup, &QPushButton::clicked, this, [this] { finish(Outcome::AutoSetup); });
    QPushButton* ok = button(WizardControl::Ok, QStringLiteral("OK"), du.rect(226, 278, 58, 14));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] { finish(Outcome::Ok); });
    QPushButton* cancel = button(WizardControl::Cancel, QStringLiteral("Cancel"), du.rect(290, 278, 58, 14));
    // This connects to the class's own reject, which restores the snapshot; the Escape key reaches
    // the same override, since QDialog::reject is virtual.
    connect(cancel, &QPushButton::clicked, this, &CLayoutSetupDLg::reject);

    for (WizardControl id : kHeadings) {
        QLabel* widget = findControl<QLabel>(this, id);
        QPalette blue = widget->palette();
        blue.setColor(QPalette::WindowText, kHeadingColour);
        widget->setPalette(blue);
    }
    // Tab order follows on-screen position, so it is set once all controls exist.
    orderTabByLayout(*this);
}

void CLayoutSetupDLg::open()
{
    CTavrinApp& shared = app();
    const QFont heading = DialogUnits::boldDialogFont(4);
    for (WizardControl id : kHeadings)
        findControl<QLabel>(this, id)->setFont(heading);

    // The snapshot is taken before anything in the dialog can change the app, and holds only the
    // fields reject puts back.
    m_snapshot = {shared.WallColumns, shared.WallRows, shared.FirstDisplayAtBottom, shared.ConnectionKind,
        shared.settings.LanType.current, shared.settings.DisplayModel.current};

    // fillSerialPorts puts a blank entry at index 0, so index n is "COMn" and ComPort.current
    // serves as the position directly; e.g. 3 selects "COM3".
    fillSerialPorts();
    selectIn(WizardControl::SerialPorts, shared.settings.ComPort.current);

    for (WizardControl id : {WizardControl::LoginIdLabel, WizardControl::LoginIdEdit,
             WizardControl::PasswordLabel, WizardControl::PasswordEdit})
        findControl(this, id)->hide();

    auto* connectionType = findControl<QComboBox>(this, WizardControl::ConnectionType);
    connectionType->clear();
    connectionType->addItem(QStringLiteral("Telnet"));
    // Connection Type offers only "Telnet" at index 0, so the login kind is reset to match and the
    // selectIn call below picks it.
    shared.LanLoginKind = 0;
    findControl<QLineEdit>(this, WizardControl::PortEdit)
        ->setText(QString::number(shared.settings.TelnetPort.current));

    m_addresses->setHorizontalHeaderLabels({QStringLiteral("Monitor ID"), QStringLiteral("IP Address")});
    m_addresses->horizontalHeaderItem(kMonitorIdColumn)->setTextAlignment(Qt::AlignCenter);
    m_addresses->horizontalHeaderItem(kAddressColumn)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_addresses->setColumnWidth(kMonitorIdColumn, 80);
    m_addresses->setColumnWidth(kAddressColumn, 120);
    m_picture->setPictureStyle(PictureStyle::Layout);

    // A stored size of 11 to 15, or a kind the list does not offer, selects nothing.
    selectIn(WizardControl::Columns, shared.WallColumns - 1);
    selectIn(WizardControl::Rows, shared.WallRows - 1);
    selectIn(WizardControl::Connection, shared.ConnectionKind);
    selectIn(WizardControl::LanModule, shared.settings.LanType.current);
    selectIn(WizardControl::DisplayModel, shared.settings.DisplayModel.current);
    selectIn(WizardControl::ConnectionType, shared.LanLoginKind);

    UpdateWizardLayout();
    SetCellSize(shared, m_picture->width(), m_picture->height());
}

void CLayoutSetupDLg::selectIn(WizardControl list, int position)
{
    auto* combo = findControl<QComboBox>(this, list);
    combo->setCurrentIndex(position >= 0 && position < combo->count() ? position : -1);
}

void CLayoutSetupDLg::fillSerialPorts()
{
    auto* ports = findControl<QComboBox>(this, WizardControl::SerialPorts);
    ports->clear();
    ports->addItem(QStringLiteral(" "));
    // Every port from 1 to kHighestPort gets an entry whether or not it exists; the device path
    // from comPortPath is added beside the name only when it is non-empty and exists.
    for (int port = 1; port <= kHighestPort; ++port) {
        QString text = QStringLiteral("COM%1").arg(port);
        const QString device = comPortPath(port, app().DataFolder);
        if (!device.isEmpty() && QFileInfo::exists(device))
            text += QStringLiteral("  (%1)").arg(device);
        ports->addItem(text);
    }
}

void CLayoutSetupDLg::UpdateWizardLayout()
{
    CTavrinApp& shared = app();
    const bool serial = isKind(shared, ConnectionKind::Serial);
    const bool lan = isKind(shared, ConnectionKind::Lan);
    const bool wireless = isKind(shared, ConnectionKind::Wireless);
    const bool lanEach = isKind(shared, ConnectionKind::LanEach);
    // Lan and Wireless both use one display address and Telnet port; LanEach replaces the corner
    // choice and section 4 with the per-display address list.
    const bool singleLan = lan || wireless;

    // FirstDisplayAtBottom 0 checks Top left and 1 checks Bottom left; any other value checks
    // neither.
    findControl<QRadioButton>(this, WizardControl::TopLeft)->setChecked(shared.FirstDisplayAtBottom == 0);
    findControl<QRadioButton>(this, WizardControl::BottomLeft)->setChecked(shared.FirstDisplayAtBottom == 1);
    m_cellEditor->hide();

    const auto show = [this](WizardControl id, bool visible) { findControl(this, id)->setVisible(visible); };
    show(WizardControl::TopLeft, !lanEach);
    show(WizardControl::BottomLeft, !lanEach);
    findControl<QLabel>(this, WizardControl::LocationHeading)
        ->setText(lanEach ? kAddressesHeading : kLocationHeading);
    show(WizardControl::AddressList, lanEach);
    show(WizardControl::SearchRow, lanEach);
    show(WizardControl::Separator, !lanEach);
    show(WizardControl::PortHeading, !lanEach);
    show(WizardControl::PortLabel, !lanEach);
    auto* portLabel = findControl<QLabel>(this, WizardControl::PortLabel);
    portLabel->setText(serial ? QStringLiteral("Select COM Port:") : QStringLiteral("Display IP Address:"));
    portLabel->setBuddy(findControl(this, serial ? WizardControl::SerialPorts : WizardControl::AddressEdit));
    show(WizardControl::SerialPorts, serial);
    show(WizardControl::AddressEdit, singleLan);
    show(WizardControl::TelnetPortLabel, singleLan);
    show(WizardControl::PortEdit, singleLan);
    // The single address and port are reloaded from the settings on each call; what is typed into
    // these boxes reaches the settings only in finish.
    if (singleLan) {
        findControl<QLineEdit>(this, WizardControl::AddressEdit)->setText(shared.settings.IpAddress.current);
        findControl<QLineEdit>(this, WizardControl::PortEdit)
            ->setText(QString::number(shared.settings.TelnetPort.current));
    }
    const int model = shared.settings.DisplayModel.current;
    // The Search beside the address is offered only for the Lan kind with a display model value
    // other than 0 or 1.
    show(WizardControl::SearchFirst, lan && model != 0 && model != 1);
    show(WizardControl::SerialDiagram, serial);
    show(WizardControl::LanDiagram, lan);
    show(WizardControl::WirelessDiagram, wireless);
    show(WizardControl::HubDiagram, lanEach);
    if (!lanEach) {
        show(WizardControl::ConnectionTypeLabel, lan);
        show(WizardControl::ConnectionType, lan);
        for (WizardControl id : {WizardControl::LoginIdLabel, WizardControl::LoginIdEdit,
                 WizardControl::PasswordLabel, WizardControl::PasswordEdit})
            show(id, false);
    }

    // The address list is rebuilt from IpTable on each LanEach layout, so a change of wall size
    // changes its row count at once.
    if (lanEach)
        fillAddressList();
    resetPicture();
}

void CLayoutSetupDLg::fillAddressList()
{
    CTavrinApp& shared = app();
    // Signals are blocked so that emptying and refilling the table does not run
    // onAddressSelectionChanged against half-built rows.
    const QSignalBlocker quiet(m_addresses);
    m_addresses->setRowCount(0);
    // Rows cover the wall but never pass the end of IpTable; e.g. a 3 x 2 wall with a 4-entry
    // table lists Monitor IDs 1 to 4. This keeps each row index valid for IpTable in onSearchRow.
    const int displays = std::min<int>(shared.WallColumns * shared.WallRows, int(shared.IpTable.size()));
    m_addresses->setRowCount(displays);
    for (int i = 0; i < displays; ++i) {
        const QString& stored = shared.IpTable[std::size_t(i)];
        m_addresses->setItem(i, kMonitorIdColumn, reportItem(QString::number(i + 1), Qt::AlignHCenter));
        QTableWidgetItem* address = reportItem(QString(), Qt::AlignLeft);
        // An empty stored address shows the single-display address from the settings, while
        // IpTable itself stays empty until that row is edited or searched.
        setAddress(*address, stored.isEmpty() ? shared.settings.IpAddress.current : stored);
        m_addresses->setItem(i, kAddressColumn, address);
    }
    // Filling leaves the last row current.
    m_currentRow = std::max(displays - 1, 0);
}

void CLayoutSetupDLg::resetPicture()
{
    // Cell size is recomputed from the picture's pixel size and the current wall size, and the
    // highlight is dropped because cell indexes change with the size.
    SetCellSize(app(), m_picture->width(), m_picture->height());
    m_picture->setHighlightedCell(kNoCell);
    m_picture->redraw();
}

void CLayoutSetupDLg::onConnectionChosen(int position)
{
    // The list position is stored as the kind, so the Connection list order must follow the
    // ConnectionKind values.
    app().ConnectionKind = static_cast<std::uint8_t>(position);
    UpdateWizardLayout();
}

void CLayoutSetupDLg::onModelChosen(int position)
{
    // The layout is redone because the visibility of the address Search button depends on the
    // model.
    app().settings.DisplayModel.current = static_cast<std::uint8_t>(position);
    UpdateWizardLayout();
}

void CLayoutSetupDLg::onLanModuleChosen(int position)
{
    // Nothing on the wizard changes with the LAN type, so no relayout follows; CIpSearchDlg reads
    // it when a search starts.
    app().settings.LanType.current = static_cast<std::uint8_t>(position);
}

void CLayoutSetupDLg::onConnectionTypeChosen(int)
{
    UpdateWizardLayout();
}

void CLayoutSetupDLg::onColumnsChosen(int position)
{
    // Position 0 means one column, matching the 1 to kMaxWallSide list built in build.
    app().WallColumns = static_cast<std::uint8_t>(position + 1);
    resetPicture();
    UpdateWizardLayout();
}

void CLayoutSetupDLg::onRowsChosen(int position)
{
    app().WallRows = static_cast<std::uint8_t>(position + 1);
    resetPicture();
    UpdateWizardLayout();
}

void CLayoutSetupDLg::onTopLeftClicked()
{
    // Top left checked stores 0 and otherwise 1, the same encoding UpdateWizardLayout reads back
    // into the radio buttons.
    app().FirstDisplayAtBottom = findControl<QRadioButton>(this, WizardControl::TopLeft)->isChecked() ? 0 : 1;
    UpdateWizardLayout();
}

void CLayoutSetupDLg::onBottomLeftClicked()
{
    app().FirstDisplayAtBottom
        = findControl<QRadioButton>(this, WizardControl::BottomLeft)->isChecked() ? 1 : 0;
    UpdateWizardLayout();
}

void CLayoutSetupDLg::onSerialPortChosen(int position)
{
    CTavrinApp& shared = app();
    // The link is closed before the new index is stored, then opened in exchange mode; ComPortOpen
    // follows whether a handle came back, and a failure warns with a stop icon.
    SerialLink serial(shared);
    serial.close();
    shared.settings.ComPort.current = static_cast<std::uint8_t>(position);
    shared.ComPortHandle = serial.OpenComPort(SerialLink::kModeExchange);
    shared.ComPortOpen = shared.ComPortHandle != nullptr;
    if (!shared.ComPortOpen)
        shared.services.prompts->message(QStringLiteral("RS232 device is not ready !!"), PromptIcon::Stop);
}

void CLayoutSetupDLg::onSearchFirst()
{
    auto* address = findControl<QLineEdit>(this, WizardControl::AddressEdit);
    // MonitorId 0 gives the search dialog its one-line title; the chosen address goes only into
    // the edit box and reaches the settings in finish.
    CIpSearchDlg search(m_ui, this);
    search.IpText = address->text();
    search.MonitorId = 0;
    if (search.exec() == QDialog::Accepted)
        address->setText(search.IpText);
}

void CLayoutSetupDLg::onSearchRow()
{
    CTavrinApp& shared = app();
    // m_currentRow is the last row selected or filled, so Search works on it even after focus has
    // left the list.
    const int row = m_currentRow;
    if (row < 0 || row >= m_addresses->rowCount())
        return;
    const int monitorId = row + 1;
    const std::int32_t place = MonitorIdToPlace(shared, monitorId);
    CIpSearchDlg search(m_ui, this);
    search.IpText = addressOf(*m_addresses->item(row, kAddressColumn));
    search.MonitorId = monitorId;
    // The place packs column and row as column * 256 + row, e.g. place 515 gives Column 2 and Row
    // 3 for the search dialog's title.
    search.Column = place / 256;
    search.Row = place % 256;
    if (search.exec() != QDialog::Accepted)
        return;
    // The cell and the matching IpTable entry change together and IpFileDirty is set; a cancelled
    // search changes nothing.
    setAddress(*m_addresses->item(row, kAddressColumn), search.IpText);
    shared.IpTable[std::size_t(row)] = search.IpText;
    shared.IpFileDirty = true;
}

void CLayoutSetupDLg::onAddressSelectionChanged()
{
    // currentRow is read first so m_currentRow follows keyboard moves even when nothing is
    // selected; a selected row then takes precedence.
    const int current = m_addresses->currentRow();
    if (current >= 0)
        m_currentRow = current;
    const QList<QTableWidgetItem*> selected = m_addresses->selectedItems();
    if (selected.isEmpty())
        return;
    const int row = selected.first()->row();
    m_currentRow = row;
    // The Monitor ID is read back from column 0's text, which fillAddressList writes as row + 1,
    // and is mapped to the picture cell to highlight.
    const int monitorId = m_addresses->item(row, kMonitorIdColumn)->text().toInt();
    m_picture->setHighlightedCell(CellIndexOfMonitorId(app(), monitorId));
    m_picture->redraw();
}

void CLayoutSetupDLg::onAddressDoubleClicked(int row, int column)
{
    if (column != kAddressColumn || row < 0)
        return;
    m_editorRow = row;
    m_editorColumn = column;
    // The cell's rectangle is in viewport coordinates and is mapped into the dialog, since
    // m_cellEditor is the dialog's child; it is shifted 5 pixels right and made 2 pixels taller
    // than the cell.
    const QRect cell = m_addresses->visualRect(m_addresses->model()->index(row, column));
    const QPoint topLeft = m_addresses->viewport()->mapTo(this, cell.topLeft());
    m_cellEditor->setGeometry(topLeft.x() + 5, topLeft.y(), cell.width(), cell.height() + 2);
    // The editor starts from the raw stored address, not from the printable text shown in the
    // cell.
    m_cellEditor->setText(addressOf(*m_addresses->item(row, column)));
    m_cellEditor->show();
    m_cellEditor->raise();
    m_cellEditor->setFocus();
}

bool CLayoutSetupDLg::eventFilter(QObject* watched, QEvent* event)
{
    // Losing focus, e.g. by clicking elsewhere, keeps the typed address; the event is not
    // consumed, so normal focus handling continues.
    if (watched == m_cellEditor && event->type() == QEvent::FocusOut)
        commitCellEditor();
    if (watched == m_addresses && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2 && m_addresses->currentRow() >= 0) {
        onAddressDoubleClicked(m_addresses->currentRow(), kAddressColumn);
        return true;
    }
    // Enter in the address editor keeps the address and goes back to the list; it does not end
    // the wizard.
    if (watched == m_cellEditor && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Moving focus first may already commit through the FocusOut branch; the explicit call
            // then returns at commitCellEditor's guard, so the address is written once.
            m_addresses->setFocus();
            commitCellEditor();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CLayoutSetupDLg::commitCellEditor()
{
    if (!m_cellEditor->isVisible() || m_editorRow < 0)
        return;
    // Hiding comes first so that a FocusOut sent by hiding re-enters through eventFilter and
    // returns at the guard above.
    m_cellEditor->hide();
    CTavrinApp& shared = app();
    const QString text = m_cellEditor->text();
    if (QTableWidgetItem* item = m_addresses->item(m_editorRow, m_editorColumn))
        setAddress(*item, text);
    if (m_editorRow < int(shared.IpTable.size()))
        shared.IpTable[std::size_t(m_editorRow)] = text;
    // IpFileDirty is set whenever an edit closes, even when the text is unchanged; m_editorRow -1
    // below marks that no edit is open.
    shared.IpFileDirty = true;
    m_editorRow = -1;
}

void CLayoutSetupDLg::onPictureReleased(const QPoint& pos)
{
    CTavrinApp& shared = app();
    // Cells map to display addresses only in LanEach, so clicks are ignored for other kinds.
    if (!isKind(shared, ConnectionKind::LanEach))
        return;
    const std::int32_t cell = m_picture->cellAt(pos);
    if (cell == kNoCell)
        return;
    // Cells are numbered down each column: with 3 rows, cell 4 is column 2, row 2, which
    // PlaceToMonitorId turns into a Monitor ID.
    const int monitorId = PlaceToMonitorId(shared, cell / shared.WallRows + 1, cell % shared.WallRows + 1);
    if (monitorId >= 1 && monitorId <= m_addresses->rowCount()) {
        m_addresses->scrollToItem(m_addresses->item(monitorId - 1, kMonitorIdColumn));
        // Selecting the row runs onAddressSelectionChanged, which records it as current and
        // highlights its cell; the highlight below also covers IDs with no list row.
        m_addresses->selectRow(monitorId - 1);
        m_addresses->setFocus();
    }
    m_picture->setHighlightedCell(cell);
    m_picture->redraw();
}

void CLayoutSetupDLg::finish(Outcome outcome)
{
    // An open address edit is committed first so it is not lost when the dialog closes.
    commitCellEditor();
    CTavrinApp& shared = app();
    // Only the single-address kinds take the address and port boxes into the settings; LanEach
    // keeps its addresses in IpTable.
    if (isKind(shared, ConnectionKind::Lan) || isKind(shared, ConnectionKind::Wireless)) {
        shared.settings.IpAddress.current = findControl<QLineEdit>(this, WizardControl::AddressEdit)->text();
        shared.settings.TelnetPort.current
            = leadingNumber(findControl<QLineEdit>(this, WizardControl::PortEdit)->text());
    }
    m_outcome = outcome;
    // Auto Setup ends with 2 so exec's result tells it apart from OK (Accepted); run returns
    // m_outcome either way.
    done(outcome == Outcome::AutoSetup ? 2 : QDialog::Accepted);
}

void CLayoutSetupDLg::reject()
{
    // Cancel still keeps an open address edit; only the six snapshot fields are restored, so
    // IpTable edits and the COM port choice stay.
    commitCellEditor();
    CTavrinApp& shared = app();
    shared.WallColumns = m_snapshot.columns;
    shared.WallRows = m_snapshot.rows;
    shared.FirstDisplayAtBottom = m_snapshot.firstDisplayAtBottom;
    shared.ConnectionKind = m_snapshot.connectionKind;
    shared.settings.LanType.current = m_snapshot.lanType;
    shared.settings.DisplayModel.current = m_snapshot.displayModel;
    m_outcome = Outcome::Cancel;
    QDialog::reject();
}

CLayoutSetupDLg::Outcome CLayoutSetupDLg::run()
{
    // Cancel is the result unless finish sets another; exec's own return code is not used.
    m_outcome = Outcome::Cancel;
    exec();
    return m_outcome;
}

} // namespace ordalis
