/*
 * Builds the fixed-size write and read frames, byte by byte in layout order.
 */
#include "protocol/command_frame.h"

namespace ordalis {

std::optional<WriteFrame> makeWriteFrame(std::uint8_t monitorId, CommandCode code, std::uint8_t value)
{
    // Ids 101 to 255 give no frame; 0 is accepted.
    if (monitorId > frame::kMaxMonitorId) {
        return std::nullopt;
    }
    // Eight bytes: start, id, kind, three letters, value, end.
    return WriteFrame {frame::kStart, monitorId, std::uint8_t(FrameKind::Write), code.letter(0),
        code.letter(1), code.letter(2), value, frame::kEnd};
}

std::optional<ReadFrame> makeReadFrame(std::uint8_t monitorId, CommandCode code)
{
    if (monitorId > frame::kMaxMonitorId) {
        return std::nullopt;
    }
    return ReadFrame {frame::kStart, monitorId, std::uint8_t(FrameKind::Read), code.letter(0), code.letter(1),
        code.letter(2), frame::kEnd};
}

} // namespace ordalis
