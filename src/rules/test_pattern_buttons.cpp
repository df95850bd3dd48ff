/*
 * Holds the test pattern page's two fixed button tables and the rules that sit over them.
 * internalPatternEnabled decides, per "Display Model" row, which internal pattern buttons are
 * offered. internalPatternNamed maps a command-line name to its internal entry by exact match.
 */
#include "rules/test_pattern_buttons.h"

#include <algorithm>

namespace ordalis {

namespace {

constexpr int kColorBarId = 1108;
constexpr int kGrayRampId = 1109;
constexpr int kNoInternalPatternsRow = 6;

// Color Bar and Gray Ramp are listed before Exit even though Exit's id is lower. Exit carries
// kEndInternalPattern in place of a pattern number.
constexpr std::array<InternalPatternButton, 11> kInternal {{
    {1099, "Black", 0, "black"},
    {1100, "25% Gray", 1, "gray-25"},
    {1101, "50% Gray", 2, "gray-50"},
    {1102, "75% Gray", 3, "gray-75"},
    {1103, "White", 4, "white"},
    {1104, "Red", 5, "red"},
    {1105, "Green", 6, "green"},
    {1106, "Blue", 7, "blue"},
    {1108, "Color Bar", 8, "color-bar"},
    {1109, "Gray Ramp", 9, "gray-ramp"},
    {1107, "Exit", kEndInternalPattern, "exit"},
}};

constexpr std::array<ComputerPatternButton, 12> kComputer {{
    {1087, "Black", 0},
    {1088, "25% Gray", 1},
    {1089, "50% Gray", 2},
    {1090, "75% Gray", 3},
    {1091, "White", 4},
    {1092, "Red", 5},
    {1093, "Green", 6},
    {1094, "Blue", 7},
    {1095, "Crosshatch", 8},
    {1096, "Gray 16 - Split", 9},
    {1097, "Gray 8", 10},
    {1098, "SMPTE Bar", 11},
}};

} // namespace

const std::array<InternalPatternButton, 11>& internalPatternButtons()
{
    return kInternal;
}

const std::array<ComputerPatternButton, 12>& computerPatternButtons()
{
    return kComputer;
}

bool internalPatternEnabled(const InternalPatternButton& button, int modelRow)
{
    // Row 6 is tested first, so it disables every internal button, Exit included.
    if (modelRow == kNoInternalPatternsRow)
        return false;
    if (modelRow == 0 || modelRow == 1)
        return button.id != kColorBarId && button.id != kGrayRampId;
    return true;
}

const InternalPatternButton* internalPatternNamed(std::string_view name)
{
    // The match is exact and case-sensitive: "red" finds the 1104 entry, while "Red" finds nothing
    // and gives nullptr.
    const auto found = std::find_if(
        kInternal.begin(), kInternal.end(), [&](const InternalPatternButton& b) { return name == b.name; });
    return found == kInternal.end() ? nullptr : &*found;
}

} // namespace ordalis
