#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace ordalis {

// Dotted IPv4 text read as four decimal numbers 0-255, leading zeros allowed ("127.0.0.010" is
// 127.0.0.10): never octal or hexadecimal, never fewer parts, never a name. The address in host
// order, or nothing.
std::optional<std::uint32_t> dottedDecimalIpv4(const QString& text);

} // namespace ordalis
