#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace ordalis {

// What the console makes of the bytes that come back, one byte at a time: the text it shows
// (every byte in hex, each frame that follows an end byte on a new line) and, whenever a byte
// completes a frame it knows, the frame with its decoded line for the receive log.
//
// The frame is looked for from the first byte of the receive buffer, at the fixed offsets of the
// frame layout. Bytes that can no longer become such a frame are given up, up to the next start
// byte 07 that still can, so that noise, a frame cut short or one of an unknown kind never keeps
// the frames after it from being decoded.
class ReceiveDecoder
{
public:
    static constexpr std::size_t kBufferSize = 1024;
    // The longest frame decoded: the luminance and chromaticity reply.
    static constexpr std::size_t kLongestFrame = 32;

    struct Entry
    {
        std::vector<std::uint8_t> frame; // the frame's bytes, the last one fed among them
        // The frame's pieces as the shown text got them: the first may start with a line break or
        // a space.
        std::string hexText;
        // " ==> [Return (ID=1)] BRL=50\n"; bytes from the display shown printable.
        std::string line;

        // What the receive log gets: the pieces, then the decoded line.
        std::string logText() const { return hexText + line; }
        // The same on one line of its own: the frame's bytes in hex, the decoded line, no break.
        std::string oneLine() const;
    };

    struct Fed
    {
        std::optional<Entry> entry;
        // Bytes given up with this one as forming no frame, oldest first (usually none).
        std::vector<std::uint8_t> givenUp;
    };

    Fed feed(std::uint8_t byte);

    // The received-bytes text: every byte fed since it was last cleared.
    const std::string& shown() const { return m_shown; }
    // A send empties the shown text; the next byte then starts a new frame.
    void clearShown() { m_shown.clear(); }

    std::size_t fillCount() const { return m_count; }
    // The bytes that wait for the rest of their frame.
    std::span<const std::uint8_t> pending() const { return std::span(m_buffer).first(m_count); }

private:
    std::optional<std::string> decodeLine() const;
    void giveUpUnframed(std::vector<std::uint8_t>& givenUp);

    std::array<std::uint8_t, kBufferSize> m_buffer {};
    std::array<char, kBufferSize> m_separator {}; // what precedes each buffered byte's hex: 0, ' ', '\n'
    std::size_t m_count = 0;
    std::uint8_t m_last = 0;
    std::string m_shown;
};

} // namespace ordalis
