#pragma once

#include "rules/receive_decoder.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace ordalis {

class CTavrinApp;

// The console's rules for CommandTarget (bit 7: all displays, bits 0-6: the Monitor ID).
namespace console_target {
// On entry a target with bit 7 set becomes 128: the list then shows "All".
std::uint8_t atEntry(std::uint8_t target);
// Row r of the Monitor ID list ("All", "1" … "25"): r with bit 7 kept; a display of the wall
// (1 … wallSize) clears bit 7.
std::uint8_t selected(std::uint8_t target, int row, int wallSize);
// When the page is left with its typing saved: "All" goes back to the target found at entry
// with bit 7 set; a display beyond the wall goes back to the target found at entry.
std::uint8_t saved(std::uint8_t target, std::uint8_t foundAtEntry, int wallSize);
} // namespace console_target

// The data log's lines: "Sending Data:", the send log, "  ", "Receiving Data:", then one line
// per frame of the receive log (its hex and its decoded line). Text after the last line break of
// the receive log is not shown.
QStringList dataLogLines(const QString& sendLog, const QString& receiveLog);

// The receive side of the console: takes what has come back, a byte at a time, from the serial
// port or from the receive ring of the first display's LAN connection, and decodes it into the
// shown text and the application's ReceiveLog.
class ConsoleReceiver
{
public:
    // A tick stops after this many bytes even while more keep coming, so that the window
    // handles its input between ticks: four ticks a second take in more than the serial line
    // carries.
    static constexpr int kMostBytesPerTick = 4096;

    explicit ConsoleReceiver(CTavrinApp& app) : m_app(app) { }

    // One tick of the receive timer: takes bytes while there are any. True when some came. A tick
    // that starts while one runs (from a wait inside it) does nothing.
    bool tick();

    // A send empties the received-bytes text and the ReceiveLog.
    void clear();

    const ReceiveDecoder& decoder() const { return m_decoder; }

private:
    std::optional<std::uint8_t> takeByte();

    CTavrinApp& m_app;
    ReceiveDecoder m_decoder;
    bool m_busy = false;
};

} // namespace ordalis
