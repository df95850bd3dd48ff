// Any byte stream through the console's receive decoder, a byte at a time as the receive timer
// takes them, with the shown text emptied now and then as a send empties it: the shown text is
// exactly the pieces of the bytes fed; every decoded frame is made of bytes that arrived, the
// last of them just now, and its line shows nothing raw; no byte is lost or made up (frames,
// given-up bytes and pending bytes are the stream, in order); the buffer never holds more than
// the longest frame.
//
// Input: byte 0 is the period of the sends (0: none, else every (n % 64) + 1 bytes); the rest is
// the stream.
#include "rules/receive_decoder.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

void check(bool holds)
{
    if (!holds)
        std::abort();
}

bool printableLine(const std::string& line)
{
    if (line.empty() || line.back() != '\n')
        return false;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        if (line[i] < 0x20 || line[i] > 0x7E)
            return false;
    }
    return line.starts_with(" ==> [");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::size_t period = data[0] == 0 ? 0 : std::size_t(data[0] % 64) + 1;

    ordalis::ReceiveDecoder decoder;
    std::string shown; // what the shown text must be
    std::uint8_t last = 0;
    std::vector<std::uint8_t> fed; // every byte since the start
    std::vector<std::uint8_t> accounted; // frames and given-up bytes, in the order they came out
    std::size_t checked = 0; // bytes of accounted already compared with the stream
    for (std::size_t i = 1; i < size; ++i) {
        if (period && i % period == 0) {
            decoder.clearShown();
            shown.clear();
        }
        const std::uint8_t byte = data[i];
        const std::string piece
            = std::string(shown.empty() ? "" : (byte == 0x07 && last == 0x08 ? "\n" : " ")) + kHex[byte >> 4]
            + kHex[byte & 0x0F];
        shown += piece;
        last = byte;
        fed.push_back(byte);

        const ordalis::ReceiveDecoder::Fed out = decoder.feed(byte);
        check(decoder.shown() == shown);
        check(decoder.fillCount() <= ordalis::ReceiveDecoder::kLongestFrame);
        accounted.insert(accounted.end(), out.givenUp.begin(), out.givenUp.end());
        if (out.entry) {
            const std::vector<std::uint8_t>& frame = out.entry->frame;
            check(frame.size() >= 7 && frame.size() <= ordalis::ReceiveDecoder::kLongestFrame);
            check(frame.front() == 0x07 && frame.back() == 0x08);
            // The frame is the bytes that arrived last, and the shown text ends with its pieces.
            check(std::equal(frame.rbegin(), frame.rend(), fed.rbegin()));
            check(shown.ends_with(out.entry->hexText));
            check(printableLine(out.entry->line));
            check(decoder.fillCount() == 0);
            accounted.insert(accounted.end(), frame.begin(), frame.end());
        }
        // What came out so far is the start of the stream, and what is pending its rest.
        check(accounted.size() + decoder.pending().size() == fed.size());
        for (; checked < accounted.size(); ++checked)
            check(accounted[checked] == fed[checked]);
        check(std::equal(
            decoder.pending().begin(), decoder.pending().end(), fed.begin() + std::ptrdiff_t(checked)));
    }
    return 0;
}
