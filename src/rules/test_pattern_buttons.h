#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace ordalis {

// The test pattern page's buttons: the patterns the displays draw themselves (a TPP write each)
// and the patterns the PC draws full screen.
struct InternalPatternButton
{
    int id;
    const char* caption;
    std::uint8_t value; // TPP
    const char* name; // on the command line
};

struct ComputerPatternButton
{
    int id;
    const char* caption;
    int pattern;
};

inline constexpr std::uint8_t kEndInternalPattern = 255;

const std::array<InternalPatternButton, 11>& internalPatternButtons();
const std::array<ComputerPatternButton, 12>& computerPatternButtons();

// Whether a "Display Model" row offers an internal pattern button: rows 0 and 1 have no Color
// Bar and no Gray Ramp, row 6 none at all.
bool internalPatternEnabled(const InternalPatternButton& button, int modelRow);

// The button a command-line name ("red", "gray-ramp", "exit") stands for.
const InternalPatternButton* internalPatternNamed(std::string_view name);

} // namespace ordalis
