#pragma once

#include "protocol/command_code.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace ordalis {

// What answers a request: a reply frame (start byte, a Monitor ID it allows, reply kind, the three
// code letters asked, valueLength value bytes, the end byte at its place). Anything else on the
// line (noise, an echo of our own frame, a late reply to another command or from another display)
// answers nothing.
struct ReplyPattern
{
    CommandCode code;
    std::size_t valueLength = 1;
    // Sent to all displays: any Monitor ID answers.
    bool anyMonitorId = false;
    std::uint8_t monitorId = 0;
    // A second Monitor ID that may answer (a display renumbered by CID answers under its new one).
    std::uint8_t renumberedId = 0;
    bool renumbered = false;

    std::size_t size() const;
    static ReplyPattern read(std::uint8_t monitorId, CommandCode code, std::size_t valueLength = 1);
    static ReplyPattern readFromAll(CommandCode code, std::size_t valueLength);
    // The acknowledgement of a write frame sent to monitorId (0: all displays).
    static ReplyPattern acknowledgement(std::uint8_t monitorId, CommandCode code, std::uint8_t value);
};

enum class ReplyFit {
    Answer, // the first size() bytes are the answer
    SoFar, // every byte there is fits; more are needed
    Not, // the bytes from this start byte are not the answer
};

// How the bytes starting at bytes[0] fit the pattern. Only bytes[0 .. size()) are looked at.
ReplyFit fitReply(std::span<const std::uint8_t> bytes, const ReplyPattern& pattern);

// A start byte, a Monitor ID of at most 100 and a kind byte: a frame of the chain's, whether or not
// it answers (for the failure texts that tell a silent link from a chain that answered wrong).
bool looksLikeFrame(std::span<const std::uint8_t> bytes);

} // namespace ordalis
