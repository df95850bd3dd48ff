/*
 * Parses dotted decimal IPv4 in one pass, shifting each finished part into the address.
 */
#include "platform/ipv4_text.h"

namespace ordalis {

std::optional<std::uint32_t> dottedDecimalIpv4(const QString& text)
{
    std::uint32_t address = 0;
    int parts = 0;
    int digits = 0; // in the current part
    std::uint32_t value = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char('.')) {
            // An empty part or a fourth dot fails, as in "1..2.3" and "1.2.3.4.".
            if (digits == 0 || ++parts > 3)
                return std::nullopt;
            address = (address << 8) | value;
            digits = 0;
            value = 0;
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            ++digits;
            value = value * 10 + std::uint32_t(c.unicode() - '0');
            // The limit is checked after every digit, so a long run of digits fails before it can
            // overflow.
            if (value > 255)
                return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    // "1.2.3" stops with parts = 2, and "1.2.3." ends on an empty part.
    if (parts != 3 || digits == 0)
        return std::nullopt;
    return (address << 8) | value;
}

} // namespace ordalis
