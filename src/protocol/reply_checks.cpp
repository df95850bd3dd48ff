/*
 * Checks received bytes against the shape of an expected reply. A ReplyPattern is built by read,
 * readFromAll or acknowledgement and fixes the code, the value length and which Monitor IDs are
 * accepted. fitReply compares bytes in order up to the expected size and answers Not, SoFar for a
 * fitting prefix, or Answer for a whole fitting reply. looksLikeFrame is a looser test of only the
 * start byte and the id.
 */
#include "protocol/reply_checks.h"

#include "protocol/command_frame.h"

#include <algorithm>

namespace ordalis {

namespace {

constexpr CommandCode kCid("CID");

bool monitorIdFits(const ReplyPattern& pattern, std::uint8_t id)
{
    // Any id when allowed, the addressed id, or after a renumbering the new one.
    return pattern.anyMonitorId || id == pattern.monitorId
        || (pattern.renumbered && id == pattern.renumberedId);
}

} // namespace

std::size_t ReplyPattern::size() const
{
    return frame::replySize(valueLength);
}

ReplyPattern ReplyPattern::read(std::uint8_t monitorId, CommandCode code, std::size_t valueLength)
{
    ReplyPattern pattern;
    pattern.code = code;
    pattern.valueLength = valueLength;
    pattern.monitorId = monitorId;
    return pattern;
}

ReplyPattern ReplyPattern::readFromAll(CommandCode code, std::size_t valueLength)
{
    ReplyPattern pattern = read(0, code, valueLength);
    pattern.anyMonitorId = true;
    return pattern;
}

ReplyPattern ReplyPattern::acknowledgement(std::uint8_t monitorId, CommandCode code, std::uint8_t value)
{
    ReplyPattern pattern = read(monitorId, code);
    // A write to id 0 addresses all displays, so its reply may carry any id.
    pattern.anyMonitorId = monitorId == 0;
    if (code == kCid) {
        pattern.renumbered = true;
        // A CID acknowledgement is also accepted under the written value as its id.
        pattern.renumberedId = value;
    }
    return pattern;
}

ReplyFit fitReply(std::span<const std::uint8_t> bytes, const ReplyPattern& pattern)
{
    const std::size_t size = pattern.size();
    // Bytes past the expected size are ignored. With valueLength 1 the size is 8: five fitting
    // bytes give SoFar and eight give Answer.
    const std::size_t have = std::min(bytes.size(), size);
    for (std::size_t i = 0; i < have; ++i) {
        const std::uint8_t b = bytes[i];
        bool fits = true;
        if (i == 0)
            fits = b == frame::kStart;
        else if (i == frame::kMonitorIdOffset)
            fits = monitorIdFits(pattern, b);
        else if (i == frame::kKindOffset)
            fits = b == std::uint8_t(FrameKind::Reply);
        else if (i < frame::kValueOffset)
            fits = b == pattern.code.letter(int(i - frame::kCodeOffset));
        else if (i == size - 1)
            fits = b == frame::kEnd;
        if (!fits)
            return ReplyFit::Not;
    }
    return have == size ? ReplyFit::Answer : ReplyFit::SoFar;
}

bool looksLikeFrame(std::span<const std::uint8_t> bytes)
{
    // Needs at least three bytes but checks only the start byte and that the id is at most 100.
    return bytes.size() > frame::kKindOffset && bytes[0] == frame::kStart
        && bytes[frame::kMonitorIdOffset] <= frame::kMaxMonitorId;
}

} // namespace ordalis
