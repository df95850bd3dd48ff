#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace ordalis {

// Bytes from outside (a display, a module, a file, the command line) as text that has no effect
// where it is shown: printable ASCII stays, a backslash doubles, every other byte (controls, DEL,
// C1 and the rest of the upper half) becomes \xHH.
std::string printableBytes(std::span<const std::uint8_t> bytes);
std::string printableBytes(std::string_view text);

} // namespace ordalis
