/*
 * Checks which internal test pattern buttons each display model row enables, and how pattern names
 * given on the command line map to button values.
 */
#include "rules/test_pattern_buttons.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace ordalis {
namespace {

// Captions of the buttons enabled for a model row, in the order internalPatternButtons lists them.
std::vector<std::string> enabledCaptions(int modelRow)
{
    std::vector<std::string> captions;
    for (const InternalPatternButton& button : internalPatternButtons()) {
        if (internalPatternEnabled(button, modelRow))
            captions.emplace_back(button.caption);
    }
    return captions;
}

TEST(InternalPatterns, EnabledByDisplayModel)
{
    const std::vector<std::string> withoutBarAndRamp
        = {"Black", "25% Gray", "50% Gray", "75% Gray", "White", "Red", "Green", "Blue", "Exit"};
    const std::vector<std::string> all = {"Black", "25% Gray", "50% Gray", "75% Gray", "White", "Red",
        "Green", "Blue", "Color Bar", "Gray Ramp", "Exit"};
    // Rows 0 and 1 lack Color Bar and Gray Ramp, rows 2 to 5 have every button, and row 6 has
    // none, not even Exit.
    EXPECT_EQ(enabledCaptions(0), withoutBarAndRamp);
    EXPECT_EQ(enabledCaptions(1), withoutBarAndRamp);
    for (int row = 2; row <= 5; ++row)
        EXPECT_EQ(enabledCaptions(row), all) << row;
    EXPECT_TRUE(enabledCaptions(6).empty());
}

TEST(InternalPatterns, NamesOnTheCommandLine)
{
    // Names are lower case with hyphens, and the lookup matches exactly, so Red and the empty name
    // find nothing.
    const std::vector<std::pair<const char*, int>> rows
        = {{"black", 0}, {"gray-75", 3}, {"red", 5}, {"color-bar", 8}, {"gray-ramp", 9}, {"exit", 255}};
    for (const auto& [name, value] : rows) {
        const InternalPatternButton* button = internalPatternNamed(name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_EQ(button->value, value) << name;
    }
    EXPECT_EQ(internalPatternNamed("Red"), nullptr);
    EXPECT_EQ(internalPatternNamed(""), nullptr);
}

} // namespace
} // namespace ordalis
