/*
 * Keeps what one display's backend delivers in a fixed 128-byte buffer; next() pulls more bytes
 * until settle() finds the whole answer at the front, copies it to a second buffer and shifts the
 * rest down, so anything after it stays for the next call. The returned span points into m_answer
 * and holds only until the next call.
 */
#include "link/reply_reader.h"

#include "link/traffic_log.h"
#include "protocol/command_frame.h"

#include <algorithm>

namespace ordalis {

void ReplyReader::drop(std::size_t count, const char* why)
{
    if (count == 0)
        return;
    qCDebug(lcLink).noquote() << "dropped" << why << hexText(std::span(m_buffer).first(count));
    // Shifts the remaining bytes to the front; count must not exceed m_size.
    consume(count);
}

void ReplyReader::consume(std::size_t count)
{
    std::copy(m_buffer.begin() + std::ptrdiff_t(count), m_buffer.begin() + std::ptrdiff_t(m_size),
        m_buffer.begin());
    m_size -= count;
}

bool ReplyReader::settle(const ReplyPattern& pattern)
{
    for (;;) {
        const auto begin = m_buffer.begin();
        const auto start = std::find(begin, begin + std::ptrdiff_t(m_size), frame::kStart);
        // Everything before the first start byte goes; with no start byte the whole buffer goes.
        drop(std::size_t(start - begin), "(no frame)");
        if (m_size == 0)
            return false;
        const std::span<const std::uint8_t> bytes = std::span(m_buffer).first(m_size);
        switch (fitReply(bytes, pattern)) {
        case ReplyFit::Answer:
            return true;
        case ReplyFit::SoFar:
            return false;
        case ReplyFit::Not:
            // Another frame, or noise that began with a start byte: look again from the next byte.
            if (looksLikeFrame(bytes))
                m_sawOtherFrame = true;
            // Only one byte is dropped, so a start byte inside the rejected bytes can still begin
            // the answer.
            drop(1, "(not the answer)");
            break;
        }
    }
}

std::span<const std::uint8_t> ReplyReader::next(const ReplyPattern& pattern, std::int64_t deadline)
{
    const std::size_t size = pattern.size();
    // A pattern longer than the 128-byte buffer gives an empty answer without reading.
    if (size > m_buffer.size())
        return {};
    while (!settle(pattern)) {
        // Never more than the answer still needs, counted from the start byte it may begin at.
        const std::size_t got
            = m_link.receive(m_display, std::span(m_buffer).subspan(m_size, size - m_size), deadline);
        if (got == 0) {
            qCDebug(lcLink).noquote() << "no answer to" << QString::fromStdString(pattern.code.text())
                                      << "before" << deadline << "ms," << m_size << "bytes of a frame held";
            return {};
        }
        m_size += got;
    }
    std::copy_n(m_buffer.begin(), size, m_answer.begin());
    // Whatever arrived beyond the answer is kept at the front for the next call.
    consume(size);
    return std::span(m_answer).first(size);
}

} // namespace ordalis
