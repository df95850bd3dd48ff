/*
 * Checks RemoteControlRules for the remote-control page: the caption each button shows, the
 * command and value it sends, and which buttons are disabled or hidden, all depending on the
 * Display Model and Project ID settings. Each check sets those settings on app first and then
 * builds a RemoteControlRules on it. Presses go through the fixture's fake serial line, which
 * answers with scripted replies. The tests then look at the frames written, the message boxes, the
 * status hook and the cached values a press changes.
 */
#include "rules/remote_buttons.h"
#include "rules/value_page_rules.h"
#include "value_page_fixture.h"

#include <gmock/gmock.h>

#include <array>

namespace ordalis::test {
namespace {

using testing::ElementsAre;

// Every button on "Display Model" 0, 2 and 5: its caption, and what it sends with "Project ID"
// 24 (extended) and 0 (another family).
struct ButtonCase
{
    int id;
    // Each of the three arrays is indexed like kModels, so entry m belongs to Display Model
    // kModels[m].
    std::array<const char*, 3> captions;
    std::array<const char*, 3> extended;
    std::array<const char*, 3> other;
};

constexpr std::array<int, 3> kModels {0, 2, 5};

// clang-format off
const ButtonCase kButtonCases[] = {
    {1087, {"Menu", "Menu", "Menu"}, {"RCU 0", "RCU 0", "RCU 0"}, {"RCU 0", "RCU 0", "RCU 0"}},
    {1088, {"Up", "Up", "Up"}, {"RCU 2", "RCU 2", "RCU 2"}, {"RCU 2", "RCU 2", "RCU 2"}},
    {1089, {"Down", "Down", "Down"}, {"RCU 3", "RCU 3", "RCU 3"}, {"RCU 3", "RCU 3", "RCU 3"}},
    {1091, {"Left", "Left", "Left"}, {"RCU 4", "RCU 4", "RCU 4"}, {"RCU 4", "RCU 4", "RCU 4"}},
    {1090, {"Right", "Right", "Right"}, {"RCU 5", "RCU 5", "RCU 5"}, {"RCU 5", "RCU 5", "RCU 5"}},
    {1093, {"Enter", "Enter", "Enter"}, {"RCU 6", "RCU 6", "RCU 6"}, {"RCU 6", "RCU 6", "RCU 6"}},
    {1092, {"Exit", "Exit", "Exit"}, {"RCU 7", "RCU 7", "RCU 7"}, {"RCU 7", "RCU 7", "RCU 7"}},
    {1102, {"INFO", "INFO", "INFO"}, {"RCU 1", "RCU 1", "RCU 1"}, {"RCU 1", "RCU 1", "RCU 1"}},
    {1105, {"ID", "ID", "ID"}, {"SID 0", "SID 0", "SID 0"}, {"refused", "refused", "refused"}},
    {1094, {"VGA", "VGA", "VGA"}, {"RCU 8", "RCU 8", "RCU 8"}, {"MIN 0", "MIN 0", "MIN 0"}},
    {1095, {"DP1", "DVI", "DVI"}, {"RCU 12", "RCU 9", "RCU 9"}, {"RCU 12", "RCU 9", "RCU 9"}},
    {1096, {"HDMI1", "HDMI1", "HDMI1"}, {"RCU 10", "RCU 10", "RCU 10"}, {"MIN 9", "MIN 9", "MIN 9"}},
    {1097, {"OPS", "OPS", "COMP"}, {"RCU 33", "RCU 33", "RCU 13"}, {"RCU 33", "RCU 33", "RCU 13"}},
    {1098, {"DP2", "DP", "AV / DVI2"}, {"RCU 34", "RCU 12", "RCU 15"}, {"RCU 34", "RCU 12", "RCU 15"}},
    {1099, {"HDMI2", "HDMI2", "HDMI2"}, {"RCU 11", "RCU 11", "RCU 11"}, {"MIN 10", "MIN 10", "MIN 10"}},
    {1100, {"OPS", "OPS", "OPS"}, {"RCU 14", "RCU 14", "RCU 14"}, {"MIN 2", "MIN 2", "MIN 2"}},
    {1101, {"DP", "DP", "DP"}, {"RCU 12", "RCU 12", "RCU 12"}, {"MIN 13", "MIN 13", "MIN 13"}},
    {1107, {"On", "On", "On"}, {"POW 1", "POW 1", "POW 1"}, {"POW 1", "POW 1", "POW 1"}},
    {1108, {"Off", "Off", "Off"}, {"POW 0", "POW 0", "POW 0"}, {"POW 0", "POW 0", "POW 0"}},
    {1103, {"Lock", "Lock", "Lock"}, {"KLC 1", "KLC 1", "KLC 1"}, {"KLC 1", "KLC 1", "KLC 1"}},
    {1104, {"Unlock", "Unlock", "Unlock"}, {"KLC 0", "KLC 0", "KLC 0"}, {"KLC 0", "KLC 0", "KLC 0"}},
    {1112, {"Scaling", "Scaling", "Scaling"}, {"RCU 23", "RCU 23", "RCU 23"}, {"refused", "refused", "refused"}},
    {1113, {"Freeze", "Freeze", "Freeze"}, {"RCU 24", "RCU 24", "RCU 24"}, {"refused", "refused", "refused"}},
    {1114, {"Auto", "Auto", "Auto"}, {"RCU 28", "RCU 28", "RCU 28"}, {"ADJ 0", "ADJ 0", "ADJ 0"}},
};
// clang-format on

class RemoteTest : public testing::Test, public ValuePageFixture
{
protected:
    // Renders what a button sends either as "refused" or as the code and value, such as "RCU 12",
    // so it compares directly with the table's strings.
    std::string sendText(const RemoteButton& button)
    {
        const RemoteSend send = RemoteControlRules(app).sendOf(button);
        return send.refused ? "refused" : send.code.text() + " " + std::to_string(send.value);
    }

    // Collects the captions of the buttons whose look equals look, in remoteButtons() order, so
    // ElementsAre also checks that order.
    std::vector<std::string> captionsWith(ButtonLook look)
    {
        std::vector<std::string> texts;
        RemoteControlRules rules(app);
        for (const RemoteButton& button : remoteButtons())
            if (rules.look(button).look == look)
                texts.push_back(rules.caption(button).toStdString());
        return texts;
    }
};

TEST_F(RemoteTest, EveryButtonByModelAndFamily)
{
    // The table is matched to remoteButtons() by position, so its length and then each row's id
    // must agree before any caption or send is compared.
    ASSERT_EQ(std::size(kButtonCases), remoteButtons().size());
    for (std::size_t b = 0; b < remoteButtons().size(); ++b) {
        const RemoteButton& button = remoteButtons()[b];
        const ButtonCase& c = kButtonCases[b];
        ASSERT_EQ(button.id, c.id);
        for (std::size_t m = 0; m < kModels.size(); ++m) {
            app.settings.DisplayModel.current = std::uint8_t(kModels[m]);
            EXPECT_EQ(RemoteControlRules(app).caption(button).toStdString(), c.captions[m]) << c.id;
            // Project ID 24 gives the table's extended sends and 0 the other family's. The ID is
            // left at 0 when the next model's caption is read.
            app.settings.ProjectId.current = 24;
            EXPECT_EQ(sendText(button), c.extended[m]) << c.id << " model " << kModels[m];
            app.settings.ProjectId.current = 0;
            EXPECT_EQ(sendText(button), c.other[m]) << c.id << " model " << kModels[m];
        }
    }
}

TEST_F(RemoteTest, LooksByModel)
{
    app.settings.DisplayModel.current = 0;
    EXPECT_THAT(captionsWith(ButtonLook::Disabled), ElementsAre("VGA", "Freeze", "Auto"));
    // On model 0 the hidden OPS is button 1100, because 1097 shows OPS there. The hidden DP is
    // 1101, because 1098 is captioned DP2.
    EXPECT_THAT(captionsWith(ButtonLook::Hidden), ElementsAre("OPS", "DP"));
    app.settings.DisplayModel.current = 3;
    EXPECT_TRUE(captionsWith(ButtonLook::Disabled).empty());
    EXPECT_THAT(captionsWith(ButtonLook::Hidden), ElementsAre("OPS", "DP"));
    app.settings.DisplayModel.current = 6;
    EXPECT_TRUE(captionsWith(ButtonLook::Disabled).empty());
    EXPECT_TRUE(captionsWith(ButtonLook::Hidden).empty());

    // A caption finds the button shown with it: "OPS" on model 0 is the relabelled COMP.
    app.settings.DisplayModel.current = 0;
    EXPECT_EQ(RemoteControlRules(app).buttonCaptioned(QStringLiteral("OPS"))->id, 1097);
    // No button carries the caption COMP on model 0, so the lookup finds none.
    EXPECT_EQ(RemoteControlRules(app).buttonCaptioned(QStringLiteral("COMP")), nullptr);
    app.settings.DisplayModel.current = 5;
    // On model 5 button 1097 is captioned COMP, which leaves OPS to button 1100.
    EXPECT_EQ(RemoteControlRules(app).buttonCaptioned(QStringLiteral("OPS"))->id, 1100);
}

TEST_F(RemoteTest, RefusalsOnProjectId21)
{
    app.settings.ProjectId.current = 21;
    app.settings.DisplayModel.current = 5;
    RemoteControlRules rules(app);
    QString status = QStringLiteral("before");
    // The status hook must stay untouched, because a refusal shows only a message box.
    rules.statusChanged = [&](const StatusLine& shownLine) { status = shownLine.text; };
    // OPS is refused on 21 although 21 is of the extended family; the others outside it.
    for (const char* caption : {"OPS", "Scaling", "Freeze", "ID"}) {
        // Every refused press returns false, writes no frame and raises one box, so four presses
        // leave four boxes.
        EXPECT_FALSE(rules.press(*rules.buttonCaptioned(QString::fromLatin1(caption)))) << caption;
        // From the second caption on, Project ID is 0, outside the extended family, where the
        // table shows Scaling, Freeze and ID refused.
        app.settings.ProjectId.current = 0;
    }
    EXPECT_TRUE(line.writes().empty());
    EXPECT_EQ(status, "before");
    EXPECT_EQ(prompts.messages().size(), 4u);
    EXPECT_EQ(prompts.messages()[0].text, "The function is not available for this display.");
    EXPECT_EQ(prompts.messages()[0].icon, PromptIcon::Stop);
}

// A source button records its input, so the colour page refuses Scheme until its next Refresh.
TEST_F(RemoteTest, SourceButtonRecordsTheMainInput)
{
    app.settings.ProjectId.current = 24;
    app.settings.DisplayModel.current = 0;
    app.settings.CommandTarget.current = 0x83;
    app.valueCache.mainInput = 0x60;
    answer({"RCU=12"});
    RemoteControlRules rules(app);
    EXPECT_TRUE(rules.press(*rules.buttonCaptioned(QStringLiteral("DP1"))));
    // With CommandTarget 0x83 the write goes to monitor ID 0x00. 0x0C is the 12 of RCU 12, the DP1
    // send on model 0 in the extended family.
    EXPECT_THAT(toHex(line.writes()), ElementsAre("07 00 02 52 43 55 0C 08"));
    // The press replaced the cached 0x60 with 1. With that value the colour page refuses a Scheme
    // step without writing a second frame.
    EXPECT_EQ(app.valueCache.mainInput, 1);

    ValuePageRules colour(app, colourPage());
    EXPECT_EQ(colour.step(*colour.rowLabelled(QStringLiteral("Scheme")), StepButton::Increase),
        StepOutcome::Refused);
    EXPECT_EQ(line.writes().size(), 1u);
}

TEST_F(RemoteTest, PowerOnRunsTheSequenceAndAssumesTheExtendedFamily)
{
    app.settings.ProjectId.current = 0;
    app.settings.CommandTarget.current = 4;
    app.PendingPowerAction = 1;
    std::vector<PowerAction> sequences;
    RemoteControlRules rules(app);
    // The hook checks the state at the moment the sequence starts: the pending action is already
    // cleared and the port is still open.
    rules.runPowerSequence = [&](PowerAction action) {
        sequences.push_back(action);
        EXPECT_EQ(app.PendingPowerAction, 0);
        EXPECT_TRUE(app.ComPortOpen);
    };
    const RemoteButton& on = *rules.buttonCaptioned(QStringLiteral("On"));

    // The "-" reply is no acknowledgement, so the press fails before any sequence runs and Project
    // ID stays 0.
    answer({"-"}, 4);
    EXPECT_FALSE(rules.press(on));
    EXPECT_TRUE(sequences.empty());
    EXPECT_EQ(app.settings.ProjectId.current, 0);

    answer({"POW=1"}, 4);
    EXPECT_TRUE(rules.press(on));
    EXPECT_THAT(sequences, ElementsAre(PowerAction::On));
    // An acknowledged POW 1 sets Project ID to 24, and by the time press returns the port has been
    // closed.
    EXPECT_EQ(app.settings.ProjectId.current, 24);
    EXPECT_FALSE(app.ComPortOpen);
    // sentSince(1) skips the frame of the failed first press. Both frames go to display 4, the
    // CommandTarget.
    EXPECT_THAT(sentSince(1), ElementsAre("W4 POW 1"));
}

} // namespace
} // namespace ordalis::test
