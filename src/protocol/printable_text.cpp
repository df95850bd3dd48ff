/*
 * Escapes bytes into text safe to show, one byte at a time.
 */
#include "protocol/printable_text.h"

namespace ordalis {

std::string printableBytes(std::span<const std::uint8_t> bytes)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text;
    // Printable input needs exactly this much; escapes grow the string beyond it.
    text.reserve(bytes.size());
    for (const std::uint8_t c : bytes) {
        if (c == '\\') {
            text += "\\\\";
        } else if (c >= 0x20 && c < 0x7F) {
            text += char(c);
        } else {
            text += "\\x";
            // Byte 0x1B gives kHex[1] and kHex[11], so the text \x1B.
            text += kHex[c >> 4];
            text += kHex[c & 0x0F];
        }
    }
    return text;
}

std::string printableBytes(std::string_view text)
{
    // Reading the chars as unsigned bytes sends 0x80 and above down the escape branch.
    return printableBytes(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

} // namespace ordalis
