#pragma once

#include "rules/row_table.h"
#include "rules/send_with_status.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <span>

namespace ordalis {

class CTavrinApp;

// Which code a Refresh read sends.
enum class ReadCode : std::uint8_t {
    Fixed, // the read's own code
    ColourTemperature, // CCT in the Kelvin family of the "Project ID" just read, COT otherwise
    SignalOption, // VDL, ATT or DID by model
};

// When a Refresh read is made.
enum class ReadWhen : std::uint8_t {
    Always,
    Version12, // "RS232 Version" >= 12; otherwise the calibration mode becomes 0 unread
    KelvinVersion3, // Kelvin family and "RS232 Version" >= 3; outside the Kelvin family "RS232
                    // Version" becomes 2 unread, so the delay is a whole number
};

// Where a Refresh read's value goes.
enum class Store : std::uint8_t {
    Member, // the read's ValueCache member
    ProjectId,
    Rs232Version,
    PowerOnDelay, // as read
    PowerOnDelayFine, // power-on delay x 20 + value
    Matrix, // matrix X = bits 7-4, matrix Y = bits 3-0
    Division,
};

// One read of a page's Refresh, with the captions the Refresh button shows around it.
struct RefreshRead
{
    CommandCode code;
    ReadCode which;
    ReadWhen when;
    Store store;
    CachedValue member;
    const char* captionBefore; // nullptr: unchanged
    const char* captionAfter;
    bool endsUnlessExtended; // the Refresh ends here as a success outside IsExtendedProject
    int pauseAfterMs;
};

// A value page without its window: its rows, its Refresh and what its arrows show.
struct ValuePage
{
    const char* title;
    const char* name; // on the command line
    RowTable rows;
    const char* firstCaption; // the Refresh caption when the Refresh starts
    std::span<const RefreshRead> refresh;
    bool clearsVideoWall; // UpdateStepArrows sets the video wall member to 0 outside IsExtendedProject
};

const ValuePage& colourPage();
const ValuePage& wallPage();

// The signal option of the video wall page by "Display Model".
struct SignalOption
{
    const char* label;
    CommandCode code;
    std::uint8_t top;
    std::array<const char*, 4> words;
    const char* otherWord; // any value past the words
};
const SignalOption& signalOption(int modelRow);

enum class StepButton : std::uint8_t { Decrease, Increase };

enum class StepOutcome : std::uint8_t {
    Refused, // a guard's box was shown; nothing was sent
    Failed, // the write was not acknowledged
    Done,
};

// The rules of a value page over the exchange, the ValueCache and the settings: StepRule,
// RefreshValues, ShowValues and UpdateStepArrows, one table per page. The page and ordalis-cli
// both run them, so a step or a Refresh sends the same frames in the same order with the same
// pauses from either. Every wait goes through the application's waiter.
class ValuePageRules
{
public:
    static constexpr int kAutoRefreshMs = 100; // AutoRefreshTimer, one-shot
    static constexpr int kSchemeWaitMs = 750;
    static constexpr int kCalibrationWaitMs = 1500;

    ValuePageRules(CTavrinApp& app, const ValuePage& page);

    const ValuePage& page() const { return m_page; }

    // Told before anything blocks: the status line, the Refresh caption, a row whose label or
    // text changed, the arrows after UpdateStepArrows, and the wait cursor of a Refresh.
    ShowStatus statusChanged;
    std::function<void(const QString&)> captionChanged;
    std::function<void(const ValueRow&)> fieldChanged;
    std::function<void()> arrowsChanged;
    std::function<void(bool)> busyChanged;

    QString label(const ValueRow& row) const;
    QString text(const ValueRow& row) const;
    // Blue arrows: the step would not be refused.
    bool available(const ValueRow& row) const;
    // The row with this label as the page shows it (case ignored), or nullptr.
    const ValueRow* rowLabelled(const QString& label) const;

    StepOutcome step(const ValueRow& row, StepButton button);
    bool RefreshValues();
    void ShowValues();
    void UpdateStepArrows();

    // The value the button would send next; exposed for the tables of cases.
    int nextValue(const ValueRow& row, StepButton button) const;

private:
    enum class Refusal { None, NotAvailable, NotNow };

    Refusal refusal(const ValueRow& row, bool forArrows) const;
    int cached(const ValueRow& row) const;
    bool write(const ValueRow& row, int value);
    void store(const ValueRow& row, int value);
    void followUp(const ValueRow& row);
    bool refreshRead(const RefreshRead& read);
    bool ReReadPicture();
    bool ReReadColour(int mask);
    bool readInto(CommandCode code, std::uint8_t& member);
    void setStatus(const StatusLine& line);
    void setCaption(const char* caption);
    void outcome(bool ok);
    void pause(int ms);
    int projectId() const;
    int version() const;
    int modelRow() const;

    CTavrinApp& m_app;
    const ValuePage& m_page;
};

} // namespace ordalis
