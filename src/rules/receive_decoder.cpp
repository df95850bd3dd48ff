#include "rules/receive_decoder.h"

#include "protocol/command_frame.h"
#include "protocol/printable_text.h"
#include "protocol/rxy_reading.h"

#include <algorithm>
#include <cstdio>

namespace ordalis {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

// The end byte of each frame the console decodes lies at this offset.
constexpr std::size_t kReadEnd = 6;
constexpr std::size_t kWriteEnd = 7;
constexpr std::size_t kReplyEnd = 7;
constexpr std::size_t kVersionEnd = 12; // GVE: 6 characters
constexpr std::size_t kNameEnd = 19; // SER, MNA: 13 characters
constexpr std::size_t kRxyEnd = 31; // 25 value bytes

bool codeIs(std::span<const std::uint8_t> b, const char (&code)[4])
{
    return b[3] == std::uint8_t(code[0]) && b[4] == std::uint8_t(code[1]) && b[5] == std::uint8_t(code[2]);
}

bool endsAt(std::span<const std::uint8_t> b, std::size_t offset)
{
    return b.size() > offset && b[offset] == frame::kEnd;
}

// Where the end byte of a reply must be, once its code is known.
std::size_t replyEnd(std::span<const std::uint8_t> b)
{
    if (codeIs(b, "SER") || codeIs(b, "MNA"))
        return kNameEnd;
    if (codeIs(b, "GVE"))
        return kVersionEnd;
    if (codeIs(b, "RXY"))
        return kRxyEnd;
    return kReplyEnd;
}

// Whether more bytes can still make these a frame the decoder knows: they start with 07, their
// kind is read, write or reply, and the place of their end byte is not yet behind them.
bool couldBecomeFrame(std::span<const std::uint8_t> b)
{
    if (b.empty())
        return true;
    if (b[0] != frame::kStart)
        return false;
    if (b.size() <= frame::kKindOffset)
        return true;
    switch (b[frame::kKindOffset]) {
    case std::uint8_t(FrameKind::Read):
        return b.size() <= kReadEnd;
    case std::uint8_t(FrameKind::Write):
        return b.size() <= kWriteEnd;
    case std::uint8_t(FrameKind::Reply):
        // The code is known from 6 bytes on, before the first place an end byte can be.
        return b.size() <= kReplyEnd || b.size() <= replyEnd(b);
    default:
        return false;
    }
}

std::string letters(std::span<const std::uint8_t> b)
{
    return printableBytes(b.subspan(frame::kCodeOffset, 3));
}

std::string rxyText(std::span<const std::uint8_t> valueBytes)
{
    const std::optional<RxyReading> reading = RxyReading::decode(valueBytes);
    if (!reading)
        return {};
    static constexpr const char* kNames[] = {"R", "G", "B", "W"};
    std::string text;
    char cell[96];
    for (int p = RxyReading::Red; p <= RxyReading::White; ++p) {
        const auto primary = RxyReading::Primary(p);
        std::snprintf(cell, sizeof cell, "%s%sY=%.2f, %sx=0.%.4d, %sy=0.%.4d", p == 0 ? "" : ", ", kNames[p],
            reading->luminance(primary), kNames[p], int(reading->rawX(primary)), kNames[p],
            int(reading->rawY(primary)));
        text += cell;
    }
    return text;
}

} // namespace

std::string ReceiveDecoder::Entry::oneLine() const
{
    std::string text;
    for (const std::uint8_t b : frame) {
        if (!text.empty())
            text += ' ';
        text += kHex[b >> 4];
        text += kHex[b & 0x0F];
    }
    std::string decoded = line;
    if (!decoded.empty() && decoded.back() == '\n')
        decoded.pop_back();
    return text + decoded;
}

ReceiveDecoder::Fed ReceiveDecoder::feed(std::uint8_t byte)
{
    Fed fed;
    char separator = 0;
    if (m_shown.empty()) {
        // A new text starts a new frame.
        fed.givenUp.assign(m_buffer.begin(), m_buffer.begin() + std::ptrdiff_t(m_count));
        m_count = 0;
    } else {
        separator = byte == frame::kStart && m_last == frame::kEnd ? '\n' : ' ';
    }
    if (separator)
        m_shown += separator;
    m_shown += kHex[byte >> 4];
    m_shown += kHex[byte & 0x0F];

    m_buffer[m_count] = byte;
    m_separator[m_count] = separator;
    ++m_count;
    m_last = byte;
    if (m_count >= kBufferSize) {
        // Not reached while bytes that fit no frame are given up as they arrive; kept as the
        // buffer's own guard.
        fed.givenUp.insert(fed.givenUp.end(), m_buffer.begin(), m_buffer.end());
        m_count = 0;
        return fed;
    }

    if (std::optional<std::string> line = decodeLine()) {
        Entry entry;
        entry.frame.assign(m_buffer.begin(), m_buffer.begin() + std::ptrdiff_t(m_count));
        for (std::size_t i = 0; i < m_count; ++i) {
            if (m_separator[i])
                entry.hexText += m_separator[i];
            entry.hexText += kHex[m_buffer[i] >> 4];
            entry.hexText += kHex[m_buffer[i] & 0x0F];
        }
        entry.line = std::move(*line);
        m_count = 0;
        fed.entry = std::move(entry);
        return fed;
    }
    giveUpUnframed(fed.givenUp);
    return fed;
}

std::optional<std::string> ReceiveDecoder::decodeLine() const
{
    const std::span<const std::uint8_t> b = pending();
    if (b.size() <= frame::kValueOffset || b[0] != frame::kStart)
        return std::nullopt;
    const std::string id = std::to_string(b[frame::kMonitorIdOffset]);
    const std::uint8_t kind = b[frame::kKindOffset];
    if (kind == std::uint8_t(FrameKind::Read) && endsAt(b, kReadEnd))
        return " ==> [Bypass (ID=" + id + ")] Read " + letters(b) + " Command\n";
    if (kind == std::uint8_t(FrameKind::Write) && endsAt(b, kWriteEnd)) {
        return " ==> [Bypass (ID=" + id + ")] Write " + letters(b) + "="
            + std::to_string(b[frame::kValueOffset]) + " Command\n";
    }
    if (kind != std::uint8_t(FrameKind::Reply) || b.size() <= kReplyEnd)
        return std::nullopt;
    // A reply ends where its code's value length puts the end byte: a byte 08 among the value
    // bytes of a longer reply does not end it.
    const std::size_t end = replyEnd(b);
    if (!endsAt(b, end))
        return std::nullopt;
    const std::string head = " ==> [Return (ID=" + id + ")] ";
    if (end == kNameEnd || end == kVersionEnd) {
        const auto text = b.subspan(frame::kValueOffset, end - frame::kValueOffset);
        return head + letters(b) + "=" + printableBytes(text) + "\n";
    }
    if (end == kRxyEnd)
        return head + rxyText(b.subspan(frame::kValueOffset, RxyReading::kValueLength)) + "\n";
    return head + letters(b) + "=" + std::to_string(b[frame::kValueOffset]) + "\n";
}

void ReceiveDecoder::giveUpUnframed(std::vector<std::uint8_t>& givenUp)
{
    const std::span<const std::uint8_t> b = pending();
    if (couldBecomeFrame(b))
        return;
    std::size_t from = 1;
    while (from < m_count && !(b[from] == frame::kStart && couldBecomeFrame(b.subspan(from))))
        ++from;
    givenUp.insert(givenUp.end(), b.begin(), b.begin() + std::ptrdiff_t(from));
    std::copy(m_buffer.begin() + std::ptrdiff_t(from), m_buffer.begin() + std::ptrdiff_t(m_count),
        m_buffer.begin());
    std::copy(m_separator.begin() + std::ptrdiff_t(from), m_separator.begin() + std::ptrdiff_t(m_count),
        m_separator.begin());
    m_count -= from;
}

} // namespace ordalis
