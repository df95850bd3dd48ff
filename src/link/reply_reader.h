#pragma once

#include "link/exchange_backend.h"
#include "protocol/reply_checks.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace ordalis {

// Finds the frame that answers a request in what one display's link delivers. Bytes before a
// start byte and frames that answer something else (an echo, a late reply, another display) are
// dropped and the wait goes on, all within one deadline. It never takes a byte beyond the end of
// the answer, so what follows stays on the link for the next reply.
class ReplyReader
{
public:
    static constexpr std::size_t kMaxFrame = 128;

    ReplyReader(ExchangeBackend& link, int display) : m_link(link), m_display(display) { }

    // The answer's pattern.size() bytes; empty when none came before the deadline (or the
    // pattern is longer than a frame can be).
    std::span<const std::uint8_t> next(const ReplyPattern& pattern, std::int64_t deadline);

    // A frame of the chain's arrived that did not answer: the chain spoke, but not to us.
    bool sawOtherFrame() const { return m_sawOtherFrame; }

private:
    // Drops what cannot begin the answer; true when the buffer now starts with the whole answer.
    bool settle(const ReplyPattern& pattern);
    void drop(std::size_t count, const char* why);
    void consume(std::size_t count);

    ExchangeBackend& m_link;
    int m_display;
    std::array<std::uint8_t, kMaxFrame> m_buffer {};
    std::size_t m_size = 0;
    std::array<std::uint8_t, kMaxFrame> m_answer {};
    bool m_sawOtherFrame = false;
};

} // namespace ordalis
