#pragma once

#include "pages/page_frame.h"
#include "rules/console_frame.h"
#include "rules/console_rules.h"

#include <array>
#include <memory>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ordalis {

class IntervalTimer;

enum class Rs232Control : int {
    Read = 1011,
    Byte1 = 1013, // bytes 1-5 are 1013-1017
    Byte6 = 1020, // bytes 6-8 are 1020-1022
    Command = 1023,
    Value = 1024,
    CommandLink = 1031, // "3 Char. CMD": opens the Command Sets
    ValueLink = 1032, // "Value (Dec.)" or "Value (Hex)"
    MonitorIdLabel = 1033,
    ReceivedBytes = 1034,
    SentBytes = 1035,
    Send = 1038,
    MonitorId = 1069,
    HexForm = 1120,
    AsciiForm = 1121,
    Write = 1125,
};

// The id of byte field 1-8.
int byteFieldId(int number);

// The RS232 command page: one frame composed by hand, as three letters with a Monitor ID and a
// value or byte by byte in hex, sent to the displays; a timer shows every byte that comes back,
// in hex and decoded.
class CPAGE5 final : public CPageFrame
{
    Q_OBJECT

public:
    static constexpr int kReceivePeriodMs = 250;
    static constexpr int kByteFields = 8;

    explicit CPAGE5(UiContext& ui, QWidget* parent = nullptr);
    ~CPAGE5() override;

    // The receive timer's tick.
    void OnTimer();
    void OnSend();
    // Keeps what was typed, and the target, for the next visit.
    void SaveConsoleState();

    IntervalTimer& timer() const { return *m_timer; }
    std::uint8_t targetAtEntry() const { return m_targetAtEntry; }

protected:
    void aboutToLeave(PageAction action) override;
    void onExit() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void updateLayout();
    void setReadMode(bool read);
    void setHexForm(bool hex);
    void selectMonitorId(int row);
    void showValue();
    void keepTyping();
    ConsoleForm composed() const;
    void showReceived();

    void limitByteField(int index);
    void limitCommand();
    void limitValue();
    bool filtersKey(QObject* watched, const QKeyEvent& key) const;

    void openCommandSets();
    void openValueSlider();
    void openDataLog(const QString& log);

    std::uint8_t m_targetAtEntry = 0;
    ConsoleReceiver m_receiver;
    std::unique_ptr<IntervalTimer> m_timer;

    QRadioButton* m_ascii = nullptr;
    QRadioButton* m_hex = nullptr;
    QCheckBox* m_read = nullptr;
    QCheckBox* m_write = nullptr;
    QLabel* m_monitorIdLabel = nullptr;
    QComboBox* m_monitorId = nullptr;
    QPushButton* m_commandLink = nullptr;
    QLineEdit* m_command = nullptr;
    QPushButton* m_valueLink = nullptr;
    QLineEdit* m_value = nullptr;
    std::array<QLineEdit*, kByteFields> m_bytes {};
    QLabel* m_sent = nullptr;
    QLabel* m_received = nullptr;
};

} // namespace ordalis
