/*
 * Checks ValuePageRules on the colour and wall pages. It covers what one arrow step sends, stores
 * and shows, how long it waits, and when it refuses with a message box. It also covers the text a
 * field shows for a cached value, which rows get grey arrows, and the read sequence of Refresh.
 * Every case starts from standard() and then adjusts app. The fake display answers one scripted
 * reply per frame, "-" meaning no acknowledgement, and the fake clock measures the waits. Frames
 * are compared as short texts such as "W0 BRL 100" or "R1 BRI", except in FramesOnTheLine, which
 * compares raw bytes.
 */
#include "rules/value_page_rules.h"
#include "value_page_fixture.h"

#include <gmock/gmock.h>

#include <functional>
#include <map>

namespace ordalis::test {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

// Box text for a step that the current cached state does not allow, such as a gain while gamma is
// off.
constexpr const char* kNotNow = "Can not be set now!";
// Box text for a row outside the display's family, and for the remote buttons refused there.
constexpr const char* kNotAvailable = "The function is not available for this display.";
// Status text a step leaves when its write, or a read that follows it, is not acknowledged.
constexpr const char* kNotAck = "RS232 Not Ack !!";

// "Project ID" 24, "RS232 Version" 12, "Display Model" 2, every display: what most cases start from.
void standard(CTavrinApp& app)
{
    app.settings.ProjectId.current = 24;
    app.settings.Rs232Version.current = 12;
    app.settings.DisplayModel.current = 2;
    // With 0x80 the cases' writes show as "W0" and their reads as "R1", and StepTest lets the
    // display answer as ID 1.
    app.settings.CommandTarget.current = 0x80;
}

struct StepCase
{
    // Names the case in failure output through PrintTo.
    const char* what;
    const ValuePage& (*page)();
    const char* label;
    StepButton button;
    // Runs after standard(), so it only changes what differs for the case.
    std::function<void(CTavrinApp&)> given;
    std::vector<std::string> replies; // the display's answers, one per frame
    // Every frame in order, including any reads that follow the write.
    std::vector<std::string> sent;
    const char* shown; // the row's text afterwards
    const char* box = nullptr; // the refusal's box
    // Worked: a plain step takes 20 + 50 = 70. A gamma, video-wall or single colour-temperature
    // step takes 20 + 300 = 320. An unacknowledged write costs 1660 before the 50 ms pause.
    std::int64_t elapsedMs = 0; // the replies' 20 ms each, the waits and the pause; -1: not checked
    const char* status = nullptr; // the status line afterwards; nullptr: as it was
    // Checked only when first is set, for a row the step changes besides its own, such as the
    // packed Matrix Y.
    std::pair<const char*, const char*> other = {nullptr, nullptr}; // another row's label and text
};

void PrintTo(const StepCase& c, std::ostream* os)
{
    *os << c.what;
}

// The eight reads after a scheme or calibration change. kGainReReads holds its last six, which
// follow a colour-temperature change in Kelvin Multi and on Project ID 20.
const std::vector<std::string> kColourReReads
    = {"R1 BRI", "R1 CCT", "R1 USR", "R1 USG", "R1 USB", "R1 UOR", "R1 UOG", "R1 UOB"};
const std::vector<std::string> kGainReReads = {"R1 USR", "R1 USG", "R1 USB", "R1 UOR", "R1 UOG", "R1 UOB"};

// Takes a by value so a braced list can be passed, appends b to that copy and returns it.
std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// clang-format off
const StepCase kStepCases[] = {
    {"brightness at 100 re-sends 100 and pauses", &colourPage, "Brightness", StepButton::Increase,
        [](CTavrinApp& a) { a.valueCache.brightness = 100; }, {"BRL=100"}, {"W0 BRL 100"}, "100", nullptr, 70,
        "Command OK!"},
    {"brightness at 0 re-sends 0", &colourPage, "Brightness", StepButton::Decrease,
        [](CTavrinApp&) {}, {"BRL=0"}, {"W0 BRL 0"}, "0", nullptr, 70},
    {"sharpness stops at 10 on KV-870", &colourPage, "Sharpness", StepButton::Increase,
        [](CTavrinApp& a) { a.settings.DisplayModel.current = 0; a.valueCache.sharpness = 10; },
        {"SHA=10"}, {"W0 SHA 10"}, "10", nullptr, 70},
    {"sharpness goes past 10 on KV-650", &colourPage, "Sharpness", StepButton::Increase,
        [](CTavrinApp& a) { a.valueCache.sharpness = 10; }, {"SHA=11"}, {"W0 SHA 11"}, "11", nullptr, 70},
    {"sharpness stops at 24 on KV-650", &colourPage, "Sharpness", StepButton::Increase,
        [](CTavrinApp& a) { a.valueCache.sharpness = 24; }, {"SHA=24"}, {"W0 SHA 24"}, "24", nullptr, 70},
    {"gain read as 200 drops to 128 on KV-870", &colourPage, "R Gain", StepButton::Increase,
        [](CTavrinApp& a) { a.settings.DisplayModel.current = 0; a.valueCache.gamma = 1; a.valueCache.gainR = 200; },
        {"USR=128"}, {"W0 USR 128"}, "256", nullptr, 70},
    {"gain stops at 255 on KV-650", &colourPage, "B Gain", StepButton::Increase,
        [](CTavrinApp& a) { a.valueCache.gamma = 1; a.valueCache.gainB = 255; }, {"USB=255"}, {"W0 USB 255"}, "383",
        nullptr, 70},
    {"offset shown less 50", &colourPage, "G Offset", StepButton::Decrease,
        [](CTavrinApp& a) { a.valueCache.gamma = 1; }, {"UOG=49"}, {"W0 UOG 49"}, "-1", nullptr, 70},
    {"saturation refused without a picture input", &colourPage, "Saturation", StepButton::Increase,
        [](CTavrinApp& a) { a.valueCache.mainInput = 9; }, {}, {}, "0", kNotNow},
    {"hue with a picture input", &colourPage, "Hue", StepButton::Increase,
        [](CTavrinApp& a) { a.valueCache.mainInput = 0x40; }, {"HUE=1"}, {"W0 HUE 1"}, "1", nullptr, 70},
    {"gain outside the family refused before gamma", &colourPage, "R Gain", StepButton::Increase,
        [](CTavrinApp& a) { a.settings.ProjectId.current = 0; }, {}, {}, "256", kNotAvailable},
    {"gain refused with gamma off", &colourPage, "R Offset", StepButton::Increase,
        [](CTavrinApp&) {}, {}, {}, "0", kNotNow},
    {"colour temperature refused with gamma off", &colourPage, "Color Temp.", StepButton::Increase,
        [](CTavrinApp&) {}, {}, {}, "3200", kNotNow},
    {"calibration refused below version 12", &colourPage, "Calibration", StepButton::Increase,
        [](CTavrinApp& a) { a.valueCache.gamma = 1; a.settings.Rs232Version.current = 11; }, {}, {}, "Single", kNotNow},
    {"gamma refused on COT User outside the Kelvin family", &colourPage, "Gamma", StepButton::Increase,
        [](CTavrinApp& a) { a.settings.ProjectId.current = 20; }, {}, {}, "Off", kNotNow},
    {"gamma wraps and pauses 300 ms", &colourPage, "Gamma", StepButton::Decrease,
        [](CTavrinApp&) {}, {"GAC=1"}, {"W0 GAC 1"}, "2.2", nullptr, 320},
    {"Kelvin Multi: 64 up gives 61 and reads the colour back", &colourPage, "Color Temp.", StepButton::Increase,
        [](CTavrinApp& a) { a.valueCache.gamma = 1; a.valueCache.calibrationMode = 1; a.valueCache.colourTemperature = 64; },
        {"CCT=61", "BRI=70", "USR=5", "USG=0", "USB=0", "UOR=50", "UOG=50", "UOB=50"},
        {"W0 CCT 61", "R1 BRI", "R1 USR", "R1 USG", "R1 USB", "R1 UOR", "R1 UOG", "R1 UOB"}, "9300", nullptr,
        20 + 1500 + 7 * 20 + 300, "Command OK!", {"R Gain", "133"}},
    {"Kelvin Multi: 10 down gives 0", &colourPage, "Color Temp.", StepButton::Decrease,
        [](CTavrinApp& a) { a.valueCache.gamma = 1; a.valueCache.calibrationMode = 1; a.valueCache.colourTemperature = 10; },
        {"CCT=0", "BRI=70", "USR=0", "USG=0", "USB=0", "UOR=50", "UOG=50", "UOB=50"},
        {"W0 CCT 0", "R1 BRI", "R1 USR", "R1 USG", "R1 USB", "R1 UOR", "R1 UOG", "R1 UOB"}, "3200", nullptr,
        20 + 1500 + 7 * 20 + 300},
    {"Kelvin Multi: 20 up gives 33", &colourPage, "Color Temp.", StepButton::Increase,
        [](CTavrinApp& a) { a.valueCache.gamma = 1; a.valueCache.calibrationMode = 1; a.valueCache.colourTemperature = 20; },
        {"CCT=33", "BRI=70", "USR=0", "USG=0", "USB=0", "UOR=50", "UOG=50", "UOB=50"},
        joined({"W0 CCT 33", "R1 BRI"}, kGainReReads), "6500", nullptr, -1},
    {"Kelvin Single: one step, gains and offsets neutral unread", &colourPage, "Color Temp.", StepButton::Increase,
        [](CTavrinApp& a) { a.valueCache.gamma = 1; a.valueCache.colourTemperature = 33; a.valueCache.gainR = 10; },
        {"CCT=34"}, {"W0 CCT 34"}, "6600", nullptr, 320, "Command OK!", {"R Gain", "256"}},
    {"COT: 5400 up sends 9300", &colourPage, "Color Temp.", StepButton::Increase,
        [](CTavrinApp& a) { a.settings.ProjectId.current = 0; a.valueCache.gamma = 1; a.valueCache.colourTemperature = 4; },
        {"COT=2"}, {"W0 COT 2"}, "9300", nullptr, 320},
    {"COT: User up gives 5000", &colourPage, "Color Temp.", StepButton::Increase,
        [](CTavrinApp& a) { a.settings.ProjectId.current = 0; a.valueCache.gamma = 1; },
        {"COT=6"}, {"W0 COT 6"}, "5000", nullptr, 320},
    {"COT: User down gives 9300", &colourPage, "Color Temp.", StepButton::Decrease,
        [](CTavrinApp& a) { a.settings.ProjectId.current = 0; a.valueCache.gamma = 1; },
        {"COT=2"}, {"W0 COT 2"}, "9300", nullptr, 320},
    {"COT on Project ID 20 reads the gains back", &colourPage, "Color Temp.", StepButton::Increase,
        [](CTavrinApp& a) { a.settings.ProjectId.current = 20; a.valueCache.gamma = 1; a.valueCache.colourTemperature = 1; },
        {"COT=7", "USR=5", "-", "USB=0", "UOR=50", "UOG=50", "UOB=50"}, joined({"W0 COT 7"}, kGainReReads), "7500",
        nullptr, -1, "Command OK!", {"R Gain", "133"}},
    {"scheme wraps Vivid to User and reads VWM below version 12", &colourPage, "Scheme", StepButton::Increase,
        [](CTavrinApp& a) { a.settings.Rs232Version.current = 3; a.valueCache.mainInput = 0x20; a.valueCache.scheme = 4; },
        {"SCM=0", "BRL=1", "CON=2", "SHA=3", "SAT=4", "HUE=5", "GAC=1", "VWM=0", "BRI=6", "CCT=33", "USR=0", "USG=0",
            "USB=0", "UOR=50", "UOG=50", "UOB=50"},
        joined({"W0 SCM 0", "R1 BRL", "R1 CON", "R1 SHA", "R1 SAT", "R1 HUE", "R1 GAC", "R1 VWM"}, kColourReReads),
        "User", nullptr, 20 + 750 + 15 * 20 + 50, "Command OK!", {"Contrast", "2"}},
    {"scheme User down gives Vivid; a failing re-read keeps it", &colourPage, "Scheme", StepButton::Decrease,
        [](CTavrinApp& a) { a.valueCache.mainInput = 0x20; a.settings.CommandTarget.current = 5; },
        {"SCM=4", "BRL=1", "CON=2", "SHA=3", "SAT=4", "HUE=5", "GAC=1", "-", "BRI=6", "CCT=33", "USR=0", "USG=0",
            "USB=0", "UOR=50", "UOG=50", "UOB=50"},
        {"W5 SCM 4", "R5 BRL", "R5 CON", "R5 SHA", "R5 SAT", "R5 HUE", "R5 GAC", "R5 VWM", "R5 BRI", "R5 CCT",
            "R5 USR", "R5 USG", "R5 USB", "R5 UOR", "R5 UOG", "R5 UOB"},
        "Vivid", nullptr, -1, kNotAck},
    {"calibration toggles and reads the colour back", &colourPage, "Calibration", StepButton::Decrease,
        [](CTavrinApp& a) { a.valueCache.gamma = 1; },
        {"VWM=1", "BRI=6", "CCT=33", "USR=0", "USG=0", "USB=0", "UOR=50", "UOG=50", "UOB=50"},
        joined({"W0 VWM 1"}, kColourReReads), "Multi", nullptr, 20 + 1500 + 8 * 20 + 500},
    {"a write not acknowledged leaves the value", &colourPage, "Brightness", StepButton::Increase,
        [](CTavrinApp& a) { a.valueCache.brightness = 50; a.settings.CommandTarget.current = 5; },
        {"-"}, {"W5 BRL 51"}, "50", nullptr, 1660 + 50, kNotAck},

    {"fine delay 20 up sends POD 1 and POE 1", &wallPage, "Power On Delay", StepButton::Increase,
        [](CTavrinApp& a) { a.settings.Rs232Version.current = 3; a.valueCache.powerOnDelay = 20; },
        {"POD=1", "POE=1"}, {"W0 POD 1", "W0 POE 1"}, "1.05", nullptr, 90},
    {"fine delay 600 re-sent", &wallPage, "Power On Delay", StepButton::Increase,
        [](CTavrinApp& a) { a.settings.Rs232Version.current = 3; a.valueCache.powerOnDelay = 600; },
        {"POD=30", "POE=0"}, {"W0 POD 30", "W0 POE 0"}, "30.00", nullptr, 90},
    {"POE not acknowledged leaves the delay", &wallPage, "Power On Delay", StepButton::Increase,
        [](CTavrinApp& a) { a.settings.Rs232Version.current = 3; a.valueCache.powerOnDelay = 20; a.settings.CommandTarget.current = 5; },
        {"POD=1", "-"}, {"W5 POD 1", "W5 POE 1"}, "1.00", nullptr, 20 + 1660 + 50, kNotAck},
    {"whole delay 25 up gives 30", &wallPage, "Power On Delay", StepButton::Increase,
        [](CTavrinApp& a) { a.settings.Rs232Version.current = 2; a.valueCache.powerOnDelay = 25; },
        {"POD=30"}, {"W0 POD 30"}, "30", nullptr, 70},
    {"whole delay 30 up re-sends 30", &wallPage, "Power On Delay", StepButton::Increase,
        [](CTavrinApp& a) { a.settings.Rs232Version.current = 2; a.valueCache.powerOnDelay = 30; },
        {"POD=30"}, {"W0 POD 30"}, "30", nullptr, 70},
    {"whole delay 30 down gives 29", &wallPage, "Power On Delay", StepButton::Decrease,
        [](CTavrinApp& a) { a.settings.Rs232Version.current = 2; a.valueCache.powerOnDelay = 30; },
        {"POD=29"}, {"W0 POD 29"}, "29", nullptr, 70},
    {"matrix X packs the cached Y", &wallPage, "Matrix X", StepButton::Increase,
        [](CTavrinApp& a) { a.valueCache.videoWall = 1; a.valueCache.matrixX = 2; a.valueCache.matrixY = 3; },
        {"MAT=51"}, {"W0 MAT 51"}, "3", nullptr, 70, "Command OK!", {"Matrix Y", "3"}},
    {"matrix Y down packs the cached X", &wallPage, "Matrix Y", StepButton::Decrease,
        [](CTavrinApp& a) { a.valueCache.videoWall = 1; a.valueCache.matrixX = 2; a.valueCache.matrixY = 3; },
        {"MAT=34"}, {"W0 MAT 34"}, "2", nullptr, 70, "Command OK!", {"Matrix X", "2"}},
    {"matrix X stops at 5", &wallPage, "Matrix X", StepButton::Increase,
        [](CTavrinApp& a) { a.valueCache.videoWall = 1; a.valueCache.matrixX = 5; a.valueCache.matrixY = 1; },
        {"MAT=81"}, {"W0 MAT 81"}, "5", nullptr, 70},
    {"division X at matrix X re-sent", &wallPage, "Division X", StepButton::Increase,
        [](CTavrinApp& a) { a.valueCache.videoWall = 1; a.valueCache.matrixX = 2; a.valueCache.divisionX = 2; a.valueCache.divisionY = 1; },
        {"DIV=33"}, {"W0 DIV 33"}, "2", nullptr, 70, "Command OK!", {"Division Y", "1"}},
    {"division X above a lowered matrix X sends matrix X", &wallPage, "Division X", StepButton::Increase,
        [](CTavrinApp& a) { a.valueCache.videoWall = 1; a.valueCache.matrixX = 2; a.valueCache.divisionX = 3; a.valueCache.divisionY = 1; },
        {"DIV=33"}, {"W0 DIV 33"}, "2", nullptr, 70},
    {"division Y down stops at 1", &wallPage, "Division Y", StepButton::Decrease,
        [](CTavrinApp& a) { a.valueCache.videoWall = 1; a.valueCache.matrixY = 2; a.valueCache.divisionX = 2; a.valueCache.divisionY = 1; },
        {"DIV=33"}, {"W0 DIV 33"}, "1", nullptr, 70},
    {"matrix refused with the video wall off", &wallPage, "Matrix X", StepButton::Increase,
        [](CTavrinApp&) {}, {}, {}, "0", kNotNow},
    {"frame refused outside the family", &wallPage, "Frame", StepButton::Increase,
        [](CTavrinApp& a) { a.settings.ProjectId.current = 0; a.valueCache.videoWall = 1; }, {}, {}, "No", kNotAvailable},
    {"video wall on pauses 300 ms", &wallPage, "Video Wall", StepButton::Increase,
        [](CTavrinApp&) {}, {"VWS=1"}, {"W0 VWS 1"}, "Yes", nullptr, 320},
    {"anti-tearing Even up gives Off", &wallPage, "Anti-Tearing", StepButton::Increase,
        [](CTavrinApp& a) { a.settings.DisplayModel.current = 3; a.valueCache.delayMode = 3; },
        {"ATT=0"}, {"W0 ATT 0"}, "Off", nullptr, 70},
    {"video delay Def. down wraps to +1 F", &wallPage, "Video Delay", StepButton::Decrease,
        [](CTavrinApp&) {}, {"VDL=3"}, {"W0 VDL 3"}, "+1 F", nullptr, 70},
    {"DVI amplification read as 2 goes to 0", &wallPage, "DVI Amplification", StepButton::Increase,
        [](CTavrinApp& a) { a.settings.DisplayModel.current = 5; a.valueCache.delayMode = 2; },
        {"DID=0"}, {"W0 DID 0"}, "Off", nullptr, 70},
};
// clang-format on

class StepTest : public testing::TestWithParam<StepCase>, public ValuePageFixture
{
};

// Runs one kStepCases row: set up, script the replies, press the arrow once, then check the frames
// and the text, and either the refusal or the timing, status and other row.
TEST_P(StepTest, SendsStoresShowsAndPauses)
{
    const StepCase& c = GetParam();
    standard(app);
    c.given(app);
    // The scripted display answers as CommandTarget when its low seven bits are set, otherwise as
    // ID 1, the ID the reads carry in that case.
    answer(c.replies, app.settings.CommandTarget.current & 0x7F ? app.settings.CommandTarget.current : 1);
    ValuePageRules rules(app, c.page());
    QString status = QStringLiteral("before");
    std::vector<std::string> colours;
    rules.statusChanged = [&](const StatusLine& shownLine) { status = shownLine.text; };
    // Rows are found by their label text, so a renamed label fails here rather than at the step.
    const ValueRow* row = rules.rowLabelled(QString::fromLatin1(c.label));
    ASSERT_NE(row, nullptr);
    // Only the time the fake clock advances inside step counts toward elapsedMs.
    const std::int64_t start = clock.nowMs();

    const StepOutcome outcome = rules.step(*row, c.button);

    EXPECT_THAT(sent(), ElementsAreArray(c.sent));
    EXPECT_EQ(rules.text(*row).toStdString(), c.shown);
    // A refusal is one box with the case's text, no status change and no time spent on the clock.
    // Its sent list is empty and its shown text is the unchanged value.
    if (c.box) {
        EXPECT_EQ(outcome, StepOutcome::Refused);
        EXPECT_THAT(boxTexts(prompts.messages()), ElementsAre(std::string(c.box) + "|1"));
        EXPECT_EQ(status, "before");
        EXPECT_EQ(clock.nowMs(), start);
        return;
    }
    // A step that is not refused never opens a box, even when the write goes unacknowledged.
    // kNotAck then appears only on the status line.
    EXPECT_TRUE(prompts.messages().empty());
    if (c.elapsedMs >= 0) {
        EXPECT_EQ(clock.nowMs() - start, c.elapsedMs);
    }
    if (c.status) {
        EXPECT_EQ(status.toStdString(), c.status);
    }
    if (c.other.first) {
        EXPECT_EQ(
            rules.text(*rules.rowLabelled(QString::fromLatin1(c.other.first))).toStdString(), c.other.second);
    }
}

// One test instance per kStepCases row.
INSTANTIATE_TEST_SUITE_P(ValuePages, StepTest, testing::ValuesIn(kStepCases), caseName<StepCase>);

// What a value field shows for a cached value.
struct FormCase
{
    const char* what;
    const ValuePage& (*page)();
    const char* label;
    std::function<void(CTavrinApp&)> given;
    // The field text for the state left by standard() and given.
    const char* shown;
};

// clang-format off
const FormCase kFormCases[] = {
    {"Kelvin 0", &colourPage, "Color Temp.", [](CTavrinApp&) {}, "3200"},
    {"Kelvin 33", &colourPage, "Color Temp.", [](CTavrinApp& a) { a.valueCache.colourTemperature = 33; }, "6500"},
    {"Kelvin 64", &colourPage, "Color Temp.", [](CTavrinApp& a) { a.valueCache.colourTemperature = 64; }, "9600"},
    {"COT 9", &colourPage, "Color Temp.", [](CTavrinApp& a) { a.settings.ProjectId.current = 0; a.valueCache.colourTemperature = 9; }, "9600"},
    {"COT 5", &colourPage, "Color Temp.", [](CTavrinApp& a) { a.settings.ProjectId.current = 0; a.valueCache.colourTemperature = 5; }, "9300"},
    {"COT 0", &colourPage, "Color Temp.", [](CTavrinApp& a) { a.settings.ProjectId.current = 0; }, "User"},
    {"scheme 3", &colourPage, "Scheme", [](CTavrinApp& a) { a.valueCache.scheme = 3; }, "Cinema"},
    {"scheme 7", &colourPage, "Scheme", [](CTavrinApp& a) { a.valueCache.scheme = 7; }, " "},
    {"gamma 2", &colourPage, "Gamma", [](CTavrinApp& a) { a.valueCache.gamma = 2; }, "2.2"},
    {"calibration 2", &colourPage, "Calibration", [](CTavrinApp& a) { a.valueCache.calibrationMode = 2; }, "Single"},
    {"gain start", &colourPage, "G Gain", [](CTavrinApp&) {}, "256"},
    {"offset start", &colourPage, "B Offset", [](CTavrinApp&) {}, "0"},
    {"fine delay 21", &wallPage, "Power On Delay", [](CTavrinApp& a) { a.settings.Rs232Version.current = 3; a.valueCache.powerOnDelay = 21; }, "1.05"},
    {"fine delay 0", &wallPage, "Power On Delay", [](CTavrinApp& a) { a.settings.Rs232Version.current = 3; }, "0.00"},
    {"whole delay 21", &wallPage, "Power On Delay", [](CTavrinApp& a) { a.settings.Rs232Version.current = 2; a.valueCache.powerOnDelay = 21; }, "21"},
    {"video delay KV-870", &wallPage, "Video Delay", [](CTavrinApp& a) { a.settings.DisplayModel.current = 0; a.valueCache.delayMode = 2; }, "0.5 F"},
    {"video delay KV-540E", &wallPage, "Video Delay", [](CTavrinApp& a) { a.settings.DisplayModel.current = 4; a.valueCache.delayMode = 2; }, "-1 F"},
    {"video delay past the words", &wallPage, "Video Delay", [](CTavrinApp& a) { a.valueCache.delayMode = 5; }, "Off"},
    {"anti-tearing KV-650E", &wallPage, "Anti-Tearing", [](CTavrinApp& a) { a.settings.DisplayModel.current = 3; a.valueCache.delayMode = 3; }, "Even"},
    {"DVI amplification 2", &wallPage, "DVI Amplification", [](CTavrinApp& a) { a.settings.DisplayModel.current = 6; a.valueCache.delayMode = 2; }, "On"},
    {"video wall 2", &wallPage, "Video Wall", [](CTavrinApp& a) { a.valueCache.videoWall = 2; }, "Yes"},
};
// clang-format on

class FormTest : public testing::TestWithParam<FormCase>, public ValuePageFixture
{
};

// No reply is scripted, so the text has to come from the cache and settings alone.
TEST_P(FormTest, FieldText)
{
    const FormCase& c = GetParam();
    standard(app);
    c.given(app);
    ValuePageRules rules(app, c.page());
    const ValueRow* row = rules.rowLabelled(QString::fromLatin1(c.label));
    ASSERT_NE(row, nullptr) << c.label;
    // Examples from the rows: Kelvin 33 shows 6500 while COT 5 shows 9300, scheme 7 shows a single
    // space, and a fine delay of 21 shows 1.05.
    EXPECT_EQ(rules.text(*row).toStdString(), c.shown);
}

INSTANTIATE_TEST_SUITE_P(ValuePages, FormTest, testing::ValuesIn(kFormCases), caseName<FormCase>);

class ValuePageTest : public testing::Test, public ValuePageFixture
{
protected:
    // Calls UpdateStepArrows first, because it decides availability and can also change the cache,
    // as the video wall switch shows. The labels come back in page row order.
    std::vector<std::string> unavailable(ValuePageRules& rules)
    {
        rules.UpdateStepArrows();
        std::vector<std::string> labels;
        for (const ValueRow& row : rules.page().rows)
            if (!rules.available(row))
                labels.push_back(rules.label(row).toStdString());
        return labels;
    }
};

TEST_F(ValuePageTest, GreyArrowsForTheStartValues)
{
    standard(app);
    ValuePageRules colour(app, colourPage());
    // With the cache's start values, gamma off greys every gain, offset, colour temperature and
    // calibration row, and the picture-input rows are grey as well.
    EXPECT_THAT(unavailable(colour),
        ElementsAre("Scheme", "Saturation", "Hue", "Calibration", "Color Temp.", "R Gain", "G Gain", "B Gain",
            "R Offset", "G Offset", "B Offset"));
    ValuePageRules wall(app, wallPage());
    // The rows behind the video wall switch stay grey while it is off.
    EXPECT_THAT(unavailable(wall), ElementsAre("Matrix X", "Matrix Y", "Frame", "Division X", "Division Y"));

    // Outside the family every wall row is grey and the video wall switch is off.
    app.settings.ProjectId.current = 0;
    app.valueCache.videoWall = 1;
    EXPECT_EQ(unavailable(wall).size(), wall.page().rows.size());
    // The 1 set above does not survive UpdateStepArrows.
    EXPECT_EQ(app.valueCache.videoWall, 0);
    // With gamma on, Kelvin family, version 12: all but the picture-input rows are blue.
    app.settings.ProjectId.current = 24;
    app.valueCache.gamma = 1;
    EXPECT_THAT(unavailable(colour), ElementsAre("Scheme", "Saturation", "Hue"));
}

// The next colour temperature in both families, from the cache alone.
TEST_F(ValuePageTest, ColourTemperatureSteps)
{
    standard(app);
    ValuePageRules rules(app, colourPage());
    const ValueRow& row = *rules.rowLabelled(QStringLiteral("Color Temp."));
    const auto up = StepButton::Increase;
    const auto down = StepButton::Decrease;
    // Kelvin Multi (Project ID 24, calibration 1) moves between 0, 18, 33, 43 and 61 and clamps at
    // 61 even from 64. From a value between stops it goes to the next stop: 40 up gives 43 and 10
    // down gives 0. Calibration 0 stops at 0 and 64, and calibration 2 moves 40 to 41. Outside the
    // family the COT values cycle 0, 6, 1, 7, 2 upward and in reverse downward. Project ID 20 maps
    // 4 to 2 either way, and Project ID 48 maps 200 down to 2.
    const struct
    {
        int projectId;
        int calibration;
        int from;
        StepButton button;
        int to;
    } cases[] = {
        {24, 1, 0, up, 18},
        {24, 1, 18, up, 33},
        {24, 1, 40, up, 43},
        {24, 1, 43, up, 61},
        {24, 1, 61, up, 61},
        {24, 1, 64, up, 61},
        {24, 1, 61, down, 43},
        {24, 1, 43, down, 33},
        {24, 1, 33, down, 18},
        {24, 1, 18, down, 0},
        {24, 1, 10, down, 0},
        {24, 0, 64, up, 64},
        {24, 0, 0, down, 0},
        {24, 2, 40, up, 41},
        {0, 0, 0, up, 6},
        {0, 0, 6, up, 1},
        {0, 0, 1, up, 7},
        {0, 0, 7, up, 2},
        {0, 0, 2, up, 0},
        {0, 0, 2, down, 7},
        {0, 0, 6, down, 0},
        {20, 0, 4, up, 2},
        {20, 0, 4, down, 2},
        {48, 0, 200, down, 2},
    };
    for (const auto& c : cases) {
        app.settings.ProjectId.current = std::uint8_t(c.projectId);
        app.valueCache.calibrationMode = std::uint8_t(c.calibration);
        app.valueCache.colourTemperature = std::uint8_t(c.from);
        EXPECT_EQ(rules.nextValue(row, c.button), c.to)
            << c.projectId << "/" << c.calibration << ": " << c.from << (c.button == up ? " up" : " down");
    }
}

class RefreshTest : public ValuePageTest
{
protected:
    // Builds a rules object whose hooks all record into the members below, runs RefreshValues and
    // keeps its fake-clock duration. shown is keyed by label, so a field written twice keeps its
    // last text.
    bool refresh(const ValuePage& page)
    {
        ValuePageRules rules(app, page);
        rules.captionChanged = [&](const QString& c) { captions.push_back(c.toStdString()); };
        rules.statusChanged = [&](const StatusLine& s) { statuses.push_back(s.text.toStdString()); };
        rules.busyChanged = [&](bool b) { busy.push_back(b); };
        rules.fieldChanged = [&](const ValueRow& row) {
            shown[rules.label(row).toStdString()] = rules.text(row).toStdString();
        };
        const std::int64_t start = clock.nowMs();
        const bool ok = rules.RefreshValues();
        elapsedMs = clock.nowMs() - start;
        return ok;
    }

    std::vector<std::string> captions;
    std::vector<std::string> statuses;
    std::vector<bool> busy;
    std::map<std::string, std::string> shown;
    std::int64_t elapsedMs = 0;
};

TEST_F(RefreshTest, ColourReadsNineteenValues)
{
    standard(app);
    // One reply per read, in the order the reads go out.
    answer({"MIS=32", "RTV=12", "BRL=50", "CON=51", "SHA=7", "BRI=60", "SCM=2", "SAT=40", "HUE=45", "GAC=1",
        "VWM=1", "PJD=24", "CCT=33", "USR=10", "USG=11", "USB=12", "UOR=55", "UOG=45", "UOB=50"});

    EXPECT_TRUE(refresh(colourPage()));

    // PJD=24 reads the colour temperature as CCT, followed by the six gain and offset reads. The
    // next test's PJD=0 reads COT instead and stops there.
    EXPECT_THAT(sent(),
        ElementsAre("R1 MIS", "R1 RTV", "R1 BRL", "R1 CON", "R1 SHA", "R1 BRI", "R1 SCM", "R1 SAT", "R1 HUE",
            "R1 GAC", "R1 VWM", "R1 PJD", "R1 CCT", "R1 USR", "R1 USG", "R1 USB", "R1 UOR", "R1 UOG",
            "R1 UOB"));
    // Progress captions run only to --15-- and then --Done--, before Refresh is shown again.
    EXPECT_THAT(captions,
        ElementsAre("--0--", "--1--", "--2--", "--3--", "--4--", "--5--", "--6--", "--7--", "--8--", "--9--",
            "--10--", "--11--", "--12--", "--13--", "--14--", "--15--", "--Done--", "Refresh"));
    EXPECT_THAT(statuses, ElementsAre("Processing", "Refresh OK!"));
    EXPECT_THAT(busy, ElementsAre(true, false));
    EXPECT_EQ(shown["Brightness"], "50");
    EXPECT_EQ(shown["Scheme"], "Game");
    EXPECT_EQ(shown["Color Temp."], "6500");
    EXPECT_EQ(shown["Calibration"], "Multi");
    // Gains show the read value plus 128 and offsets the read value less 50: USR=10 gives 138 and
    // UOR=55 gives 5.
    EXPECT_EQ(shown["R Gain"], "138");
    EXPECT_EQ(shown["R Offset"], "5");
    // 19 replies at 20 ms each, with no pause after a colour Refresh.
    EXPECT_EQ(elapsedMs, 19 * 20);
    EXPECT_FALSE(app.ShowErrorBoxes);
}

TEST_F(RefreshTest, ColourEndsEarlyOutsideTheFamily)
{
    standard(app);
    app.valueCache.calibrationMode = 1;
    app.ShowErrorBoxes = true;
    // PJD=0 ends the reads after COT, so no gain or offset is read and twelve replies suffice.
    answer({"MIS=32", "RTV=3", "BRL=50", "CON=51", "SHA=7", "BRI=60", "SCM=2", "SAT=40", "HUE=45", "GAC=1",
        "PJD=0", "COT=4"});

    EXPECT_TRUE(refresh(colourPage()));

    EXPECT_THAT(sent(),
        ElementsAre("R1 MIS", "R1 RTV", "R1 BRL", "R1 CON", "R1 SHA", "R1 BRI", "R1 SCM", "R1 SAT", "R1 HUE",
            "R1 GAC", "R1 PJD", "R1 COT"));
    EXPECT_THAT(statuses, ElementsAre("Processing", "Refresh OK!"));
    // Outside the family Calibration shows Single although the cache holds 1.
    EXPECT_EQ(shown["Calibration"], "Single");
    // COT=4 shows 5400, the same value the COT step rows start from.
    EXPECT_EQ(shown["Color Temp."], "5400");
    EXPECT_TRUE(app.ShowErrorBoxes);
    EXPECT_TRUE(prompts.messages().empty());
}

TEST_F(RefreshTest, ColourFailureShowsWhatWasRead)
{
    standard(app);
    app.settings.CommandTarget.current = 5;
    // The seventh read, SCM, gets no answer.
    answer({"MIS=32", "RTV=12", "BRL=50", "CON=51", "SHA=7", "BRI=60", "-"}, 5);

    EXPECT_FALSE(refresh(colourPage()));

    EXPECT_EQ(sent().size(), 7u);
    EXPECT_EQ(sent().back(), "R5 SCM");
    // The progress captions stop at the last step completed, and Refresh is shown again at once.
    EXPECT_THAT(captions, ElementsAre("--0--", "--1--", "--2--", "--3--", "--4--", "--5--", "Refresh"));
    ASSERT_EQ(statuses.size(), 2u);
    // The status shows the error text the app recorded instead of "Refresh OK!", and no box opens.
    EXPECT_EQ(statuses[1], app.LastErrorText.toStdString());
    EXPECT_NE(statuses[1], "Refresh OK!");
    // Values read before the failure still reach their fields: BRI=60 shows on Backlight. Scheme
    // keeps showing User because SCM was never answered.
    EXPECT_EQ(shown["Backlight"], "60");
    EXPECT_EQ(shown["Scheme"], "User");
    EXPECT_TRUE(prompts.messages().empty());
}

TEST_F(RefreshTest, WallReadsTheFineDelay)
{
    standard(app);
    app.settings.DisplayModel.current = 0;
    // With RTV=3 the power-on delay is read as POD plus POE, and this model reads VDL.
    answer({"PJD=24", "RTV=3", "POD=1", "POE=1", "VDL=2", "VWS=1", "VWF=0", "MAT=50", "DIV=33"});

    EXPECT_TRUE(refresh(wallPage()));

    EXPECT_THAT(sent(),
        ElementsAre(
            "R1 PJD", "R1 RTV", "R1 POD", "R1 POE", "R1 VDL", "R1 VWS", "R1 VWF", "R1 MAT", "R1 DIV"));
    EXPECT_THAT(
        captions, ElementsAre("--1--", "--2--", "--3--", "--4--", "--5--", "--6--", "--Done--", "Refresh"));
    // POD 1 and POE 1 make 1 × 20 + 1 = 21 in the cache, shown as 21 / 20 = 1.05.
    EXPECT_EQ(shown["Power On Delay"], "1.05");
    EXPECT_EQ(shown["Video Delay"], "0.5 F");
    EXPECT_EQ(shown["Video Wall"], "Yes");
    // MAT=50 is 0x32: the high four bits give Matrix X 3 and the low four give Matrix Y 2. DIV=33
    // is 0x21, split the same way.
    EXPECT_EQ(shown["Matrix X"], "3");
    EXPECT_EQ(shown["Matrix Y"], "2");
    EXPECT_EQ(shown["Division X"], "2");
    EXPECT_EQ(shown["Division Y"], "1");
    // Nine replies at 20 ms each plus one 50 ms pause.
    EXPECT_EQ(elapsedMs, 9 * 20 + 50);
}

TEST_F(RefreshTest, WallOutsideTheKelvinFamilyTakesWholeSeconds)
{
    standard(app);
    app.settings.DisplayModel.current = 5;
    // With PJD=20 and RTV=5 the delay is read as a single POD, and on model 5 DID replaces VDL.
    answer({"PJD=20", "RTV=5", "POD=21", "DID=1", "VWS=0", "VWF=0", "MAT=17", "DIV=17"});

    EXPECT_TRUE(refresh(wallPage()));

    EXPECT_THAT(
        sent(), ElementsAre("R1 PJD", "R1 RTV", "R1 POD", "R1 DID", "R1 VWS", "R1 VWF", "R1 MAT", "R1 DIV"));
    // RTV=5 is stored as 2, the version the whole-second delay step rows use.
    EXPECT_EQ(app.settings.Rs232Version.current, 2);
    EXPECT_EQ(shown["Power On Delay"], "21");
    EXPECT_EQ(shown["DVI Amplification"], "On");
}

TEST_F(RefreshTest, WallEndsEarlyOutsideTheFamily)
{
    standard(app);
    app.valueCache.videoWall = 1;
    // PJD=0 ends the wall Refresh after RTV.
    answer({"PJD=0", "RTV=3"});

    EXPECT_TRUE(refresh(wallPage()));

    EXPECT_THAT(sent(), ElementsAre("R1 PJD", "R1 RTV"));
    EXPECT_THAT(statuses, ElementsAre("Processing", "Refresh OK!"));
    // The fields are written before UpdateStepArrows switches the member off: "No" shows from
    // the next ShowValues on.
    EXPECT_EQ(app.valueCache.videoWall, 0);
    EXPECT_EQ(shown["Video Wall"], "Yes");
}

// The frames themselves, byte for byte: a step to display 5 and a Refresh read from all.
TEST_F(ValuePageTest, FramesOnTheLine)
{
    standard(app);
    // The step's write is addressed to display 5.
    app.settings.CommandTarget.current = 5;
    answer({"BRL=1"}, 5);
    ValuePageRules rules(app, colourPage());
    rules.step(*rules.rowLabelled(QStringLiteral("Brightness")), StepButton::Increase);
    // With the top bit set, the Refresh reads go to ID 1 although the target's low bits are 5.
    app.settings.CommandTarget.current = 0x85;
    // RTV goes unanswered, so Refresh stops after two reads.
    answer({"MIS=0", "-"});
    rules.RefreshValues();
    // The write carries 0x02 and the value byte 0x01. Each read carries 0x01 and has no value
    // byte.
    EXPECT_THAT(toHex(line.writes()),
        ElementsAre("07 05 02 42 52 4C 01 08", "07 01 01 4D 49 53 08", "07 01 01 52 54 56 08"));
}

} // namespace
} // namespace ordalis::test
