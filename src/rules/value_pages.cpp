// The two value pages as tables: their rows and their Refresh reads.
#include "rules/value_page_rules.h"

namespace ordalis {

namespace {

using enum Guard;
using N = NextRule;
using V = ValueCache;

// Left column, then right column.
constexpr ValueRow kColourRows[] = {
    {"Scheme", 1053, 1104, 1103, "SCM", 0, 4, &V::scheme, {PictureInput, None}, N::Wrap, Form::Scheme, 50,
        WriteRule::Plain, FollowUp::Scheme},
    {"Brightness", 1036, 1088, 1087, "BRL", 0, 100, &V::brightness, {None, None}, N::Clamp, Form::Decimal,
        50},
    {"Contrast", 1039, 1090, 1089, "CON", 0, 100, &V::contrast, {None, None}, N::Clamp, Form::Decimal, 50},
    {"Sharpness", 1041, 1092, 1091, "SHA", 0, 24, &V::sharpness, {None, None}, N::Sharpness, Form::Decimal,
        50},
    {"Saturation", 1055, 1106, 1105, "SAT", 0, 100, &V::saturation, {PictureInput, None}, N::Clamp,
        Form::Decimal, 50},
    {"Hue", 1057, 1108, 1107, "HUE", 0, 100, &V::hue, {PictureInput, None}, N::Clamp, Form::Decimal, 50},
    {"Backlight", 1043, 1094, 1093, "BRI", 0, 100, &V::backlight, {None, None}, N::Clamp, Form::Decimal, 50},
    {"Gamma", 1045, 1096, 1095, "GAC", 0, 1, &V::gamma, {GammaChangeable, None}, N::Wrap, Form::Gamma, 300},
    {"Calibration", 1070, 1120, 1119, "VWM", 0, 1, &V::calibrationMode, {Extended, GammaOnVersion12},
        N::Toggle, Form::Calibration, 500, WriteRule::Plain, FollowUp::Calibration},
    {"Color Temp.", 1061, 1112, 1111, "CCT", 0, 64, &V::colourTemperature, {GammaOn, None},
        N::ColourTemperature, Form::ColourTemperature, 300, WriteRule::ColourTemperature,
        FollowUp::ColourTemperature},
    {"R Gain", 1047, 1098, 1097, "USR", 0, 255, &V::gainR, {Extended, GammaOn}, N::Gain, Form::Gain, 50},
    {"G Gain", 1049, 1100, 1099, "USG", 0, 255, &V::gainG, {Extended, GammaOn}, N::Gain, Form::Gain, 50},
    {"B Gain", 1051, 1102, 1101, "USB", 0, 255, &V::gainB, {Extended, GammaOn}, N::Gain, Form::Gain, 50},
    {"R Offset", 1063, 1114, 1113, "UOR", 0, 100, &V::offsetR, {Extended, GammaOn}, N::Clamp, Form::Offset,
        50},
    {"G Offset", 1065, 1116, 1115, "UOG", 0, 100, &V::offsetG, {Extended, GammaOn}, N::Clamp, Form::Offset,
        50},
    {"B Offset", 1067, 1118, 1117, "UOB", 0, 100, &V::offsetB, {Extended, GammaOn}, N::Clamp, Form::Offset,
        50},
};

// The signal option's code and top value come from the model; see signalOption().
constexpr ValueRow kWallRows[] = {
    {"Power On Delay", 1055, 1104, 1103, "POD", 0, 255, nullptr, {Extended, None}, N::PowerOnDelay,
        Form::PowerOnDelay, 50, WriteRule::PowerOnDelay},
    {nullptr, 1042, 1092, 1091, "VDL", 0, 3, &V::delayMode, {Extended, None}, N::SignalOption,
        Form::SignalOption, 50, WriteRule::SignalOption},
    {"Video Wall", 1040, 1090, 1089, "VWS", 0, 1, &V::videoWall, {Extended, None}, N::Wrap, Form::NoYes, 300},
    {"Matrix X", 1046, 1096, 1095, "MAT", 1, 5, &V::matrixX, {Extended, VideoWallOn}, N::Clamp, Form::Decimal,
        50, WriteRule::MatrixX},
    {"Matrix Y", 1049, 1098, 1097, "MAT", 1, 5, &V::matrixY, {Extended, VideoWallOn}, N::Clamp, Form::Decimal,
        50, WriteRule::MatrixY},
    {"Frame", 1044, 1094, 1093, "VWF", 0, 1, &V::frameCompensation, {Extended, VideoWallOn}, N::Wrap,
        Form::NoYes, 50},
    {"Division X", 1051, 1100, 1099, "DIV", 1, 5, &V::divisionX, {Extended, VideoWallOn}, N::DivisionX,
        Form::Decimal, 50, WriteRule::DivisionX},
    {"Division Y", 1053, 1102, 1101, "DIV", 1, 5, &V::divisionY, {Extended, VideoWallOn}, N::DivisionY,
        Form::Decimal, 50, WriteRule::DivisionY},
};

using enum ReadWhen;
using S = Store;
// Shorthand for reads that send the code stored in their own entry.
constexpr ReadCode kFixed = ReadCode::Fixed;

// RTV is read before VWM, whose Version12 condition depends on it. PJD is read before CCT, whose
// code choice and endsUnlessExtended check both use the project id just read. Outside the extended
// family the Refresh therefore ends as a success after CCT, and the six gain and offset reads are
// skipped. The captions count the reads as they complete, "--10--" appearing before USR.
constexpr RefreshRead kColourRefresh[] = {
    {"MIS", kFixed, Always, S::Member, &V::mainInput, nullptr, nullptr, false, 0},
    {"RTV", kFixed, Always, S::Rs232Version, nullptr, nullptr, "--1--", false, 0},
    {"BRL", kFixed, Always, S::Member, &V::brightness, nullptr, "--2--", false, 0},
    {"CON", kFixed, Always, S::Member, &V::contrast, nullptr, "--3--", false, 0},
    {"SHA", kFixed, Always, S::Member, &V::sharpness, nullptr, "--4--", false, 0},
    {"BRI", kFixed, Always, S::Member, &V::backlight, nullptr, "--5--", false, 0},
    {"SCM", kFixed, Always, S::Member, &V::scheme, nullptr, "--6--", false, 0},
    {"SAT", kFixed, Always, S::Member, &V::saturation, nullptr, "--7--", false, 0},
    {"HUE", kFixed, Always, S::Member, &V::hue, nullptr, "--8--", false, 0},
    {"GAC", kFixed, Always, S::Member, &V::gamma, nullptr, nullptr, false, 0},
    {"VWM", kFixed, Version12, S::Member, &V::calibrationMode, nullptr, "--9--", false, 0},
    {"PJD", kFixed, Always, S::ProjectId, nullptr, nullptr, nullptr, false, 0},
    {"CCT", ReadCode::ColourTemperature, Always, S::Member, &V::colourTemperature, nullptr, nullptr, true, 0},
    {"USR", kFixed, Always, S::Member, &V::gainR, "--10--", "--11--", false, 0},
    {"USG", kFixed, Always, S::Member, &V::gainG, nullptr, "--12--", false, 0},
    {"USB", kFixed, Always, S::Member, &V::gainB, nullptr, "--13--", false, 0},
    {"UOR", kFixed, Always, S::Member, &V::offsetR, nullptr, "--14--", false, 0},
    {"UOG", kFixed, Always, S::Member, &V::offsetG, nullptr, "--15--", false, 0},
    {"UOB", kFixed, Always, S::Member, &V::offsetB, nullptr, nullptr, false, 0},
};

// Outside the extended family this Refresh ends as a success right after RTV, so nothing past it
// is read. POD must come before POE, because PowerOnDelayFine multiplies the cached POD value.
// POE's KelvinVersion3 condition uses the PJD and RTV values read just above. VDL is followed by a
// 50 ms pause.
constexpr RefreshRead kWallRefresh[] = {
    {"PJD", kFixed, Always, S::ProjectId, nullptr, nullptr, nullptr, false, 0},
    {"RTV", kFixed, Always, S::Rs232Version, nullptr, nullptr, nullptr, true, 0},
    {"POD", kFixed, Always, S::PowerOnDelay, nullptr, nullptr, nullptr, false, 0},
    {"POE", kFixed, KelvinVersion3, S::PowerOnDelayFine, nullptr, nullptr, "--2--", false, 0},
    {"VDL", ReadCode::SignalOption, Always, S::Member, &V::delayMode, nullptr, "--3--", false, 50},
    {"VWS", kFixed, Always, S::Member, &V::videoWall, nullptr, "--4--", false, 0},
    {"VWF", kFixed, Always, S::Member, &V::frameCompensation, nullptr, "--5--", false, 0},
    {"MAT", kFixed, Always, S::Matrix, nullptr, nullptr, "--6--", false, 0},
    {"DIV", kFixed, Always, S::Division, nullptr, nullptr, nullptr, false, 0},
};

// The colour page leaves the video wall member alone. The wall page sets clearsVideoWall, so its
// UpdateStepArrows zeroes the switch outside the extended family.
constexpr ValuePage kColourPage {"Color Adjustment", "colour", kColourRows, "--0--", kColourRefresh, false};
constexpr ValuePage kWallPage {"Video Wall Adjustment", "wall", kWallRows, "--1--", kWallRefresh, true};

// Top is the highest value a step reaches: wrapStep cycles over 0..top, and text shows otherWord
// for any cached value past top.
constexpr SignalOption kVideoDelayFirst {"Video Delay", "VDL", 3, {"Off", "Auto", "0.5 F", "1.0 F"}, "Off"};
constexpr SignalOption kVideoDelay {"Video Delay", "VDL", 3, {"Def.", "Auto", "-1 F", "+1 F"}, "Off"};
constexpr SignalOption kAntiTearing {"Anti-Tearing", "ATT", 3, {"Off", "Auto", "Odd", "Even"}, "Off"};
// Only 0 and 1 are reachable, and text indexes words only up to top, so the two null words are
// never read. Values above 1 show "On".
constexpr SignalOption kDviAmplification {
    "DVI Amplification", "DID", 1, {"Off", "On", nullptr, nullptr}, "On"};

} // namespace

// Returns the static table, so a ValuePageRules may keep the reference for its whole life.
const ValuePage& colourPage()
{
    return kColourPage;
}

const ValuePage& wallPage()
{
    return kWallPage;
}

// Rows 0 and 1 get the first video delay words, row 3 gets anti-tearing, rows 5 and 6 get DVI
// amplification, and any other row, 2 and 4 included, gets the later video delay words. One choice
// sets the label, code, top and words together. Text, nextValue, write and the Refresh's signal
// option read all follow the same model.
const SignalOption& signalOption(int modelRow)
{
    switch (modelRow) {
    case 0:
    case 1:
        return kVideoDelayFirst;
    case 3:
        return kAntiTearing;
    case 5:
    case 6:
        return kDviAmplification;
    default:
        return kVideoDelay;
    }
}

} // namespace ordalis
