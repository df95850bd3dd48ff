/*
 * Applies the console's rules for the CommandTarget byte, builds the data log and receives reply
 * bytes from the active link. ConsoleReceiver::tick pulls bytes one at a time through takeByte and
 * feeds each to the ReceiveDecoder. It appends each finished entry's log text to the application's
 * ReceiveLog, which dataLogLines later splits into shown lines. clear empties the decoder's shown
 * text and that log together.
 */
#include "rules/console_rules.h"

#include "app/ctavrin_app.h"
#include "link/lan_link.h"
#include "link/serial_link.h"

namespace ordalis {

namespace {

constexpr std::uint8_t kAllDisplays = 0x80;
constexpr std::uint8_t kIdBits = 0x7F;

// Every line of the receive log after the first begins with what separated its first byte
// from the byte before: a line break or a space.
bool isSeparator(QChar c)
{
    return c == u'\n' || c == u' ';
}

} // namespace

namespace console_target {

std::uint8_t atEntry(std::uint8_t target)
{
    // Keeps only bit 7 when it is set, so 0x85 becomes 0x80 and the Monitor ID is dropped, while
    // 0x05 stays 0x05.
    return (target & kAllDisplays) ? kAllDisplays : target;
}

std::uint8_t selected(std::uint8_t target, int row, int wallSize)
{
    if (row >= 1 && row <= wallSize)
        return std::uint8_t(row);
    // This covers row 0 ("All") and any row beyond the wall: target 0x85 with row 0 gives 0x80,
    // and target 0x05 with row 0 gives 0.
    return std::uint8_t((target & kAllDisplays) | (row & kIdBits));
}

std::uint8_t saved(std::uint8_t target, std::uint8_t foundAtEntry, int wallSize)
{
    const int id = target & kIdBits;
    if (id == 0)
        return foundAtEntry | kAllDisplays;
    if (id > wallSize)
        return foundAtEntry;
    return target;
}

} // namespace console_target

QStringList dataLogLines(const QString& sendLog, const QString& receiveLog)
{
    QStringList lines {
        QStringLiteral("Sending Data:"), sendLog, QStringLiteral("  "), QStringLiteral("Receiving Data:")};
    qsizetype from = 0;
    for (;;) {
        // Skips one separator at the start of each line, including one at the very start of the
        // log: "\nAA\n BB\n" gives "AA" and "BB".
        if (from < receiveLog.size() && isSeparator(receiveLog[from]))
            ++from;
        const qsizetype lineBreak = receiveLog.indexOf(u'\n', from);
        if (lineBreak < 0)
            break;
        lines.append(receiveLog.mid(from, lineBreak - from));
        from = lineBreak + 1;
    }
    return lines;
}

bool ConsoleReceiver::tick()
{
    if (m_busy)
        return false;
    m_busy = true;
    bool any = false;
    for (int i = 0; i < kMostBytesPerTick; ++i) {
        const std::optional<std::uint8_t> byte = takeByte();
        if (!byte)
            break;
        any = true;
        const ReceiveDecoder::Fed fed = m_decoder.feed(*byte);
        if (fed.entry)
            m_app.console.ReceiveLog += QString::fromStdString(fed.entry->logText());
    }
    m_busy = false;
    return any;
}

void ConsoleReceiver::clear()
{
    m_decoder.clearShown();
    m_app.console.ReceiveLog.clear();
}

std::optional<std::uint8_t> ConsoleReceiver::takeByte()
{
    if (m_app.ConnectionKind == std::uint8_t(ConnectionKind::Serial)) {
        // A fresh SerialLink is made on each call; a closed port or a failed one-byte read counts
        // as no byte.
        SerialLink serial(m_app);
        std::uint8_t byte = 0;
        if (serial.isOpen() && serial.ReadSerialExact(std::span(&byte, 1)))
            return byte;
        return std::nullopt;
    }
    // Only the first display's connection is listened to.
    LanLink lan(m_app);
    if (!lan.hasUnreadBytes(1))
        return std::nullopt;
    const std::vector<std::uint8_t> bytes = lan.takeBytes(1, 1);
    if (bytes.empty())
        return std::nullopt;
    return bytes.front();
}

} // namespace ordalis
