/*
 * Queues the pieces of bytes that one line still has to hand over, and releases them against a
 * time the caller passes in. A piece starts at its notBefore, or once the line has been quiet for
 * its gap, whichever is later. Its note is reported when it starts. A paced line releases one byte
 * per character time, and m_sent, m_frontStart and m_lineFree carry a half-sent piece across
 * calls.
 */
#include "sim/line_output.h"

#include <algorithm>

namespace ordalis::sim {

LineOutput::LineOutput(std::chrono::nanoseconds perByte) : m_perByte(perByte)
{
}

void LineOutput::push(Piece piece)
{
    if (piece.bytes.empty() && !piece.note) {
        return;
    }
    m_queue.push_back(std::move(piece));
}

LineOutput::Time LineOutput::startOf(const Piece& piece) const
{
    // A piece that is already partway out keeps the start it was given, so a later notBefore or
    // gap cannot move bytes that are already counted.
    return m_sent > 0 ? m_frontStart : std::max(piece.notBefore, m_lineFree + piece.gapBefore);
}

void LineOutput::take(Time now, Bytes& out, std::vector<Started>& started)
{
    while (!m_queue.empty()) {
        Piece& piece = m_queue.front();
        if (m_sent == 0) {
            const Time start = startOf(piece);
            if (start > now) {
                return;
            }
            m_frontStart = start;
            if (piece.note) {
                started.push_back({std::move(*piece.note), start});
                piece.note.reset();
            }
        }
        // Unpaced, the whole piece is due at once. Paced at 100 µs per byte with 250 µs gone since
        // the start, 3 bytes are due, and the max keeps that count from going back.
        std::size_t due = piece.bytes.size();
        if (m_perByte.count() > 0) {
            // Byte i goes out at start + i character times.
            due = std::min<std::size_t>(due, std::size_t((now - m_frontStart) / m_perByte) + 1);
            due = std::max(due, m_sent);
        }
        out.insert(out.end(), piece.bytes.begin() + long(m_sent), piece.bytes.begin() + long(due));
        m_sent = due;
        if (m_sent < piece.bytes.size()) {
            return;
        }
        // The next piece's gap counts from here. Unpaced this is the piece's own start, since
        // perByte is zero.
        m_lineFree = m_frontStart + m_perByte * long(piece.bytes.size());
        m_sent = 0;
        m_queue.pop_front();
    }
}

std::optional<LineOutput::Time> LineOutput::nextDue() const
{
    if (m_queue.empty()) {
        return std::nullopt;
    }
    if (m_sent > 0) {
        return m_frontStart + m_perByte * long(m_sent);
    }
    return startOf(m_queue.front());
}

bool LineOutput::freeAt(Time now) const
{
    if (m_queue.empty()) {
        return true;
    }
    const Piece& front = m_queue.front();
    // A piece with no note continues a split answer, so the line stays taken even before that
    // piece is due.
    return m_sent == 0 && front.note && startOf(front) > now;
}

void LineOutput::clear()
{
    m_queue.clear();
    m_sent = 0;
}

} // namespace ordalis::sim
