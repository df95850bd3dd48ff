/*
 * Gives a console for raw RS232 commands, in ASCII form (a three-character command, a monitor id
 * and one value) or HEX form (byte fields), each in read or write mode. Most of what the page
 * shows lives in app().console and settings.CommandTarget, so it is there again the next time the
 * page is made. OnSend composes the form, has buildConsoleFrame check and encode it, shows the
 * result and sends the bytes. A timer polls the receiver and refreshes the received text. Clicking
 * or activating either text opens the data log. Leaving for some pages saves the typing and the
 * target; Exit stops the timer and closes the link first.
 */
#include "pages/rs232_command_page.h"

#include "app/ctavrin_app.h"
#include "link/command_exchange.h"
#include "link/serial_link.h"
#include "pages/command_sets_dialog.h"
#include "pages/data_log_dialog.h"
#include "pages/value_slider_dialog.h"
#include "platform/prompts.h"
#include "platform/timer_service.h"
#include "widgets/control_id.h"
#include "widgets/ui_context.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include <algorithm>

namespace ordalis {

namespace {

// Ink for the flat push buttons drawn as underlined links.
constexpr QColor kLinkBlue {0, 0, 200};
// The list rows: row 0 is "All" and row n is monitor n.
constexpr int kMonitorIdRows = 26; // "All", "1" ... "25"
// Two characters per byte field, as the field accepts only hex digits.
constexpr int kByteDigits = 2;
constexpr int kCommandLength = 3;
// The received-bytes text shows its beginning; the rest stays in the data log. A flood that
// nobody stops must not grow what is laid out on every tick.
constexpr std::size_t kShownLimit = 16384;

// The byte fields in one row, 22 x 13 dialog units on a pitch of 26.
QRect byteFieldUnits(int index)
{
    // Field index 3, for example, starts at x = 130 + 3·26 = 208.
    return {130 + index * 26, 73, 22, 13};
}

// The keys that open the data log from a focused text: Space, Return and keypad Enter.
bool activates(const QKeyEvent& key)
{
    return key.key() == Qt::Key_Space || key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

} // namespace

// Field numbers 1 to 5 follow Byte1 and numbers from 6 follow Byte6, so the two runs of ids need
// not be contiguous. Number 3 gives Byte1 + 2; number 7 gives Byte6 + 1.
int byteFieldId(int number)
{
    return number <= 5 ? static_cast<int>(Rs232Control::Byte1) + number - 1
                       : static_cast<int>(Rs232Control::Byte6) + number - 6;
}

// Keeps the target as found at entry (SaveConsoleState resolves against it) and uses
// console_target::atEntry's value while the page is up.
CPAGE5::CPAGE5(UiContext& ui, QWidget* parent)
    : CPageFrame(ui, PageNumber::Rs232Command, parent), m_receiver(ui.app)
{
    CTavrinApp& a = app();
    m_targetAtEntry = a.settings.CommandTarget.current;
    a.settings.CommandTarget.current = console_target::atEntry(m_targetAtEntry);
    // The controls must exist before the mode setters and showValue below touch them.
    buildControls();

    // A target beyond the list selects no row.
    m_monitorId->setCurrentIndex(a.settings.CommandTarget.current & 0x7F);
    setReadMode(a.console.readMode != 0);
    setHexForm(a.console.hexForm != 0);
    showValue();
    m_command->setText(a.console.commandText);
    for (int i = 0; i < kByteFields; ++i)
        m_bytes[std::size_t(i)]->setText(a.console.byteTexts[std::size_t(i)]);

    // Each visit starts with empty send and receive logs.
    a.console.SendLog.clear();
    a.console.ReceiveLog.clear();
    // The timer comes from the UI's timer service and polls the receiver every kReceivePeriodMs.
    m_timer = ui.timers.createTimer([this] { OnTimer(); });
    m_timer->start(kReceivePeriodMs);
}

CPAGE5::~CPAGE5() = default;

void CPAGE5::buildControls()
{
    const DialogUnits& u = units();
    QFont linkFont = boldFont();
    linkFont.setUnderline(true);
    // Makes a flat, underlined, blue push button with a hand cursor, so it reads as a link but
    // still takes clicks and focus.
    const auto addLink = [&](Rs232Control id, const QString& text, const QRect& rect) {
        QPushButton* link = addButton(static_cast<int>(id), text, u.rect(rect));
        link->setFlat(true);
        link->setFont(linkFont);
        link->setCursor(Qt::PointingHandCursor);
        QPalette ink = link->palette();
        ink.setColor(QPalette::ButtonText, kLinkBlue);
        link->setPalette(ink);
        return link;
    };
    // Every line edit gets the page as event filter, so filtersKey can drop keys and a click on
    // the value edit can open the slider.
    const auto addEdit = [&](int id, const QString& name, const QRect& rect) {
        auto* edit = new QLineEdit(this);
        setControlId(edit, id);
        edit->setFont(boldFont());
        edit->setAccessibleName(name);
        edit->setGeometry(u.rect(rect));
        edit->installEventFilter(this);
        return edit;
    };

    m_ascii = new QRadioButton(QStringLiteral("ASCII Command"), this);
    setControlId(m_ascii, Rs232Control::AsciiForm);
    m_hex = new QRadioButton(QStringLiteral("HEX Command"), this);
    setControlId(m_hex, Rs232Control::HexForm);
    m_read = new QCheckBox(QStringLiteral("Read"), this);
    setControlId(m_read, Rs232Control::Read);
    m_write = new QCheckBox(QStringLiteral("Write"), this);
    setControlId(m_write, Rs232Control::Write);
    const std::pair<QAbstractButton*, QRect> choices[] = {{m_ascii, {130, 34, 72, 10}},
        {m_hex, {210, 34, 70, 10}}, {m_read, {290, 34, 40, 10}}, {m_write, {336, 34, 44, 10}}};
    for (const auto& [button, rect] : choices) {
        button->setFont(boldFont());
        button->setGeometry(u.rect(rect));
    }
    // Only HEX is connected. The radio buttons share a parent and so exclude each other, and
    // checking ASCII unchecks HEX, which reports setHexForm(false).
    connect(m_hex, &QRadioButton::toggled, this, &CPAGE5::setHexForm);
    connect(m_read, &QCheckBox::toggled, this, &CPAGE5::setReadMode);
    // Write is the inverse of Read. setReadMode blocks both boxes' signals, so setting one box
    // never calls back through the other.
    connect(m_write, &QCheckBox::toggled, this, [this](bool write) { setReadMode(!write); });

    m_monitorIdLabel = addLabel(static_cast<int>(Rs232Control::MonitorIdLabel), QStringLiteral("Monitor ID:"),
        u.rect(130, 54, 44, 10));
    m_monitorId = new QComboBox(this);
    setControlId(m_monitorId, Rs232Control::MonitorId);
    m_monitorId->setFont(boldFont());
    m_monitorId->addItem(QStringLiteral("All"));
    for (int id = 1; id < kMonitorIdRows; ++id)
        m_monitorId->addItem(QString::number(id));
    m_monitorId->setAccessibleName(m_monitorIdLabel->text());
    m_monitorIdLabel->setBuddy(m_monitorId);
    m_monitorId->setGeometry(u.rect(176, 52, 40, 14));
    // activated fires only on a user's choice, so the setCurrentIndex in the constructor does not
    // change the target.
    connect(m_monitorId, &QComboBox::activated, this, &CPAGE5::selectMonitorId);

    m_commandLink = addLink(Rs232Control::CommandLink, QStringLiteral("3 Char. CMD"), {128, 73, 54, 13});
    connect(m_commandLink, &QPushButton::clicked, this, &CPAGE5::openCommandSets);
    // The edit's accessible name is the link's caption.
    m_command = addEdit(static_cast<int>(Rs232Control::Command), m_commandLink->text(), {184, 73, 28, 13});
    connect(m_command, &QLineEdit::textEdited, this, &CPAGE5::limitCommand);

    // Captionless until showValue names the value's radix.
    m_valueLink = addLink(Rs232Control::ValueLink, QString(), {220, 73, 58, 13});
    connect(m_valueLink, &QPushButton::clicked, this, &CPAGE5::openValueSlider);
    m_value = addEdit(static_cast<int>(Rs232Control::Value), QString(), {280, 73, 28, 13});
    // The hand cursor marks that a left click here opens the value slider.
    m_value->setCursor(Qt::PointingHandCursor);
    connect(m_value, &QLineEdit::textEdited, this, &CPAGE5::limitValue);

    for (int i = 0; i < kByteFields; ++i) {
        QLineEdit* field
            = addEdit(byteFieldId(i + 1), QStringLiteral("Byte %1").arg(i + 1), byteFieldUnits(i));
        m_bytes[std::size_t(i)] = field;
        // i is captured by value, so each field limits itself.
        connect(field, &QLineEdit::textEdited, this, [this, i] { limitByteField(i); });
    }

    QPushButton* send
        = addButton(static_cast<int>(Rs232Control::Send), QStringLiteral("Send"), u.rect(340, 72, 46, 15));
    connect(send, &QPushButton::clicked, this, &CPAGE5::OnSend);

    // The two texts: clicked (or, from the keyboard, activated) they open the data log.
    const auto addBytesText
        = [&](Rs232Control id, const char* group, const QString& name, const QRect& box, const QRect& text) {
              auto* frame = new QGroupBox(QString::fromLatin1(group), this);
              frame->setFont(boldFont());
              frame->setGeometry(u.rect(box));
              frame->setAccessibleName(frame->title());
              auto* label = new QLabel(frame);
              setControlId(label, id);
              label->setFont(boldFont());
              label->setTextFormat(Qt::PlainText);
              label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
              label->setGeometry(u.rect(text));
              label->setAccessibleName(name);
              label->setFocusPolicy(Qt::StrongFocus);
              label->setCursor(Qt::PointingHandCursor);
              label->installEventFilter(this);
              return label;
          };
    m_sent = addBytesText(Rs232Control::SentBytes, "Information - Send Bytes to Display",
        QStringLiteral("Send Bytes"), {124, 96, 268, 32}, {8, 13, 252, 14});
    m_received = addBytesText(Rs232Control::ReceivedBytes, "Information - Receive Bytes from Display",
        QStringLiteral("Receive Bytes"), {124, 134, 268, 134}, {8, 13, 252, 116});
}

// Applies the stored form and mode to what is visible. HEX shows the byte fields, and in read mode
// all but the last one. ASCII shows the command and the monitor list, and the value only in write
// mode.
void CPAGE5::updateLayout()
{
    const bool hex = app().console.hexForm != 0;
    const bool read = app().console.readMode != 0;
    for (int i = 0; i < kByteFields; ++i)
        m_bytes[std::size_t(i)]->setVisible(hex && (i < kByteFields - 1 || !read));
    for (QWidget* ascii :
        std::initializer_list<QWidget*> {m_command, m_commandLink, m_monitorIdLabel, m_monitorId})
        ascii->setVisible(!hex);
    m_value->setVisible(!hex && !read);
    m_valueLink->setVisible(!hex && !read);
}

// Stores the mode, then sets both boxes with their signals blocked so the toggled connections do
// not re-enter.
void CPAGE5::setReadMode(bool read)
{
    app().console.readMode = read ? 1 : 0;
    const QSignalBlocker quietRead(m_read);
    const QSignalBlocker quietWrite(m_write);
    m_read->setChecked(read);
    m_write->setChecked(!read);
    updateLayout();
}

// Only HEX needs blocking, as ASCII has no connection of its own.
void CPAGE5::setHexForm(bool hex)
{
    app().console.hexForm = hex ? 1 : 0;
    const QSignalBlocker quietHex(m_hex);
    m_hex->setChecked(hex);
    m_ascii->setChecked(!hex);
    updateLayout();
}

// The new target comes from the current one, the chosen row and the wall's display count (columns
// × rows).
void CPAGE5::selectMonitorId(int row)
{
    Setting<std::uint8_t>& target = app().settings.CommandTarget;
    target.current = console_target::selected(target.current, row, app().WallColumns * app().WallRows);
}

// The value is shown in uppercase hex or decimal, without padding: 10 shows as "A" or "10".
void CPAGE5::showValue()
{
    const ConsoleState& console = app().console;
    const bool hex = console.hexValue != 0;
    m_valueLink->setText(hex ? QStringLiteral("Value (Hex)") : QStringLiteral("Value (Dec.)"));
    m_value->setAccessibleName(m_valueLink->text());
    m_value->setText(
        hex ? QString::number(console.valueByte, 16).toUpper() : QString::number(console.valueByte));
}

// Takes a snapshot of the form as buildConsoleFrame needs it. In read mode the last byte field is
// left out, as updateLayout hides it.
ConsoleForm CPAGE5::composed() const
{
    const ConsoleState& console = app().console;
    ConsoleForm form;
    form.hexForm = console.hexForm != 0;
    form.readMode = console.readMode != 0;
    form.valueInHex = console.hexValue != 0;
    form.monitorId = app().settings.CommandTarget.current & 0x7F;
    form.command = m_command->text();
    form.value = m_value->text();
    const int fields = form.readMode ? kByteFields - 1 : kByteFields;
    for (int i = 0; i < fields; ++i)
        form.bytes.append(m_bytes[std::size_t(i)]->text());
    return form;
}

// The received text is cleared before each send, even one that is refused. A refusal also clears
// the sent text and the send log before the stop message shows.
void CPAGE5::OnSend()
{
    CTavrinApp& a = app();
    const ConsoleFrame built = buildConsoleFrame(composed());
    m_receiver.clear();
    showReceived();
    if (built.refusal != ConsoleRefusal::None) {
        m_sent->clear();
        m_sent->setAccessibleDescription(QString());
        a.console.SendLog.clear();
        a.services.prompts->message(refusalText(built.refusal), PromptIcon::Stop);
        return;
    }
    m_sent->setText(built.shown);
    m_sent->setAccessibleDescription(built.shown);
    a.console.SendLog = built.sendLog;
    CommandExchange(a).SendRaw(built.bytes);
}

// The received text is redrawn only when tick() returns true.
void CPAGE5::OnTimer()
{
    if (m_receiver.tick())
        showReceived();
}

// Latin-1 maps each received byte to one character, and only the first kShownLimit of them are
// laid out.
void CPAGE5::showReceived()
{
    const std::string& shown = m_receiver.decoder().shown();
    const QString text = QString::fromLatin1(shown.data(), qsizetype(std::min(shown.size(), kShownLimit)));
    m_received->setText(text);
    m_received->setAccessibleDescription(text);
}

// Copies the edits into the console state. The value is converted by savedConsoleValue in its
// current radix.
void CPAGE5::keepTyping()
{
    ConsoleState& console = app().console;
    console.valueByte = savedConsoleValue(m_value->text(), console.hexValue != 0);
    console.commandText = m_command->text();
    for (int i = 0; i < kByteFields; ++i)
        console.byteTexts[std::size_t(i)] = m_bytes[std::size_t(i)]->text();
}

// Along with the typing, the target is resolved with console_target::saved from its value at
// entry.
void CPAGE5::SaveConsoleState()
{
    keepTyping();
    Setting<std::uint8_t>& target = app().settings.CommandTarget;
    target.current
        = console_target::saved(target.current, m_targetAtEntry, app().WallColumns * app().WallRows);
}

// The other go-to actions and Exit keep neither the typing nor the target.
void CPAGE5::aboutToLeave(PageAction action)
{
    // What was typed goes with the operator to the value pages and home, not to the test pattern
    // or back-up pages.
    switch (action) {
    case PageAction::GoHome:
    case PageAction::GoWallAdjustment:
    case PageAction::GoColour:
    case PageAction::GoRemoteControl:
        SaveConsoleState();
        break;
    default:
        break;
    }
}

// Polling stops and the link closes before the base posts the request to leave.
void CPAGE5::onExit()
{
    m_timer->stop();
    SerialLink(app()).close();
    CPageFrame::onExit();
}

// Cuts the field to two characters. If the caret had reached the second place, focus moves to the
// start of the next field, but never past the last visible field (in read mode the next-to-last
// one).
void CPAGE5::limitByteField(int index)
{
    QLineEdit* field = m_bytes[std::size_t(index)];
    const int caret = field->cursorPosition();
    if (field->text().size() > kByteDigits)
        field->setText(field->text().left(kByteDigits));
    // The eighth field follows the seventh only when it is there, in write mode.
    const int last = app().console.readMode ? kByteFields - 2 : kByteFields - 1;
    if (caret >= kByteDigits && index < last) {
        QLineEdit* next = m_bytes[std::size_t(index + 1)];
        next->setFocus();
        next->setCursorPosition(0);
        return;
    }
    field->setCursorPosition(std::min(caret, int(field->text().size())));
}

// The command is cut to three characters, and the caret is kept within them.
void CPAGE5::limitCommand()
{
    const int caret = m_command->cursorPosition();
    if (m_command->text().size() > kCommandLength)
        m_command->setText(m_command->text().left(kCommandLength));
    m_command->setCursorPosition(std::min(caret, kCommandLength));
}

// The value holds up to 2 characters in hex or 3 in decimal.
void CPAGE5::limitValue()
{
    const int limit = app().console.hexValue ? 2 : 3;
    const int caret = m_value->cursorPosition();
    if (m_value->text().size() > limit)
        m_value->setText(m_value->text().left(limit));
    m_value->setCursorPosition(std::min(caret, limit));
}

// Returns true for a key to swallow. The command edit is never filtered, and keys with empty or
// multi-character text pass. The value edit in decimal takes only digits; the value edit in hex
// and the byte fields take digits and A-F in either case.
bool CPAGE5::filtersKey(QObject* watched, const QKeyEvent& key) const
{
    if (watched == m_command || key.text().size() != 1)
        return false;
    const char16_t c = key.text().front().unicode();
    // Control keys (editing, moving, shortcuts) always pass.
    if (c < 0x20 || c == 0x7F)
        return false;
    const bool digit = c >= u'0' && c <= u'9';
    if (watched == m_value && !app().console.hexValue)
        return !digit;
    const bool hexLetter = (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
    return !digit && !hexLetter;
}

// Key presses on the texts that activate them open the matching log and are consumed. Keys
// rejected by filtersKey are dropped. A left-button release opens the log or the slider, then
// still goes on to the base.
bool CPAGE5::eventFilter(QObject* watched, QEvent* event)
{
    const bool isText = watched == m_sent || watched == m_received;
    if (event->type() == QEvent::KeyPress) {
        const auto& key = static_cast<const QKeyEvent&>(*event);
        if (isText && activates(key)) {
            openDataLog(watched == m_sent ? app().console.SendLog : app().console.ReceiveLog);
            return true;
        }
        if (!isText && filtersKey(watched, key))
            return true;
    } else if (event->type() == QEvent::MouseButtonRelease
        && static_cast<const QMouseEvent&>(*event).button() == Qt::LeftButton) {
        if (isText)
            openDataLog(watched == m_sent ? app().console.SendLog : app().console.ReceiveLog);
        else if (watched == m_value)
            openValueSlider();
    }
    return CPageFrame::eventFilter(watched, event);
}

// Command sets exist only in ASCII form. Results 1 to 3 take the chosen command; 2 also switches
// to read mode, 3 to write mode, and 1 keeps the mode.
void CPAGE5::openCommandSets()
{
    if (app().console.hexForm)
        return;
    CCMDBox box(app(), this);
    const int result = box.exec();
    if (result < 1 || result > 3)
        return;
    m_command->setText(app().console.ChosenCommand);
    if (result == 2)
        setReadMode(true);
    else if (result == 3)
        setReadMode(false);
}

// The slider is for an ASCII write only. keepTyping first so the dialog starts from the value as
// typed; showValue afterwards shows what it left.
void CPAGE5::openValueSlider()
{
    if (app().console.hexForm || app().console.readMode)
        return;
    // The value and the typing are kept; the target stays as the list shows it while the page
    // stays.
    keepTyping();
    CVALUEBOX box(app().console, this);
    box.exec();
    showValue();
}

// Neither log opens in HEX form, and an empty log opens nothing.
void CPAGE5::openDataLog(const QString& log)
{
    if (app().console.hexForm || log.isEmpty())
        return;
    RCVBox box(app().console, this);
    box.exec();
}

} // namespace ordalis
