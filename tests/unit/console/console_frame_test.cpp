// The console's frame builder: what each composed form sends, from literal bytes, and what it
// refuses.
#include "rules/console_frame.h"
#include "tests/support/hex_bytes.h"

#include <gtest/gtest.h>

namespace ordalis::test {
namespace {

// Builds an ASCII-mode form. The cases read value as decimal unless hex is set, and a read leaves
// it empty. For example, writing BRL 255 to ID 3 gives 07 03 02 42 52 4C FF 08: the start byte,
// the ID, 02 for a write, the three letters, the value byte, then 08.
ConsoleForm ascii(bool read, const char* command, std::uint8_t id, const char* value = "", bool hex = false)
{
    ConsoleForm form;
    form.readMode = read;
    form.command = QString::fromUtf8(command);
    form.monitorId = id;
    form.value = QString::fromUtf8(value);
    form.valueInHex = hex;
    return form;
}

// Builds a HEX-mode form from typed byte fields. Read mode comes from the field count alone: seven
// fields (07, ID, 01, three letters, 08) mean a read, and any other count means a write.
ConsoleForm hexForm(QStringList bytes)
{
    ConsoleForm form;
    form.hexForm = true;
    form.readMode = bytes.size() == 7;
    // Fields stay as typed. The builder pads one-digit fields, so "7" becomes 07, and it refuses
    // empty or three-digit fields.
    form.bytes = std::move(bytes);
    return form;
}

struct Case
{
    const char* what;
    ConsoleForm form;
    ConsoleRefusal refusal;
    const char* bytes; // "" when refused
    // ASCII forms append the decoded line after the bytes, e.g. "[Write (ID=3)] Write BRL=255
    // Command". HEX forms log only the bytes, undecoded. The log is empty when the form is
    // refused.
    const char* sendLog;
};

TEST(ConsoleFrame, BuildsWhatWasComposed)
{
    // Edge cases: "256" overflows a byte and is refused, while " 12x" keeps its leading digits and
    // sends 0C. "-5" and "ab" are refused. ID 0x94 is sent as 0x14 (ID=20). Writing 1 to BRA is
    // refused as a baud-rate change in both modes, but writing 0 or reading BRA passes.
    const Case cases[] = {
        {"read POW from all", ascii(true, "POW", 0), ConsoleRefusal::None, "07 00 01 50 4F 57 08",
            "07 00 01 50 4F 57 08 ==> [Read (ID=0)] Read POW Command"},
        {"write BRL 255", ascii(false, "BRL", 3, "255"), ConsoleRefusal::None, "07 03 02 42 52 4C FF 08",
            "07 03 02 42 52 4C FF 08 ==> [Write (ID=3)] Write BRL=255 Command"},
        {"write BRL 256", ascii(false, "BRL", 3, "256"), ConsoleRefusal::DataFormat, "", ""},
        {"hexadecimal value", ascii(false, "USR", 6, "fF", true), ConsoleRefusal::None,
            "07 06 02 55 53 52 FF 08", "07 06 02 55 53 52 FF 08 ==> [Write (ID=6)] Write USR=255 Command"},
        {"hexadecimal value of three digits", ascii(false, "USR", 6, "100", true), ConsoleRefusal::DataFormat,
            "", ""},
        {"hexadecimal value not hex", ascii(false, "USR", 6, "1G", true), ConsoleRefusal::DataFormat, "", ""},
        {"letters as typed", ascii(true, "bri", 5), ConsoleRefusal::None, "07 05 01 62 72 69 08",
            "07 05 01 62 72 69 08 ==> [Read (ID=5)] Read bri Command"},
        {"two letters", ascii(true, "BR", 5), ConsoleRefusal::DataFormat, "", ""},
        {"four letters", ascii(true, "BRLX", 5), ConsoleRefusal::DataFormat, "", ""},
        {"a letter beyond ASCII", ascii(true, "BR\u00c9", 5), ConsoleRefusal::DataFormat, "", ""},
        {"empty value", ascii(false, "BRL", 1, ""), ConsoleRefusal::DataFormat, "", ""},
        {"negative value", ascii(false, "BRL", 1, "-5"), ConsoleRefusal::DataFormat, "", ""},
        {"value without digits", ascii(false, "BRL", 1, "ab"), ConsoleRefusal::DataFormat, "", ""},
        {"leading digits of a value", ascii(false, "BRL", 1, " 12x"), ConsoleRefusal::None,
            "07 01 02 42 52 4C 0C 08", "07 01 02 42 52 4C 0C 08 ==> [Write (ID=1)] Write BRL=12 Command"},
        {"only the Monitor ID bits", ascii(true, "POW", 0x94), ConsoleRefusal::None, "07 14 01 50 4F 57 08",
            "07 14 01 50 4F 57 08 ==> [Read (ID=20)] Read POW Command"},
        {"a command that looks like a format", ascii(false, "%1X", 2, "5"), ConsoleRefusal::None,
            "07 02 02 25 31 58 05 08", "07 02 02 25 31 58 05 08 ==> [Write (ID=2)] Write %1X=5 Command"},
        {"baud rate change", ascii(false, "BRA", 1, "1"), ConsoleRefusal::BaudRate, "", ""},
        {"baud rate kept", ascii(false, "BRA", 1, "0"), ConsoleRefusal::None, "07 01 02 42 52 41 00 08",
            "07 01 02 42 52 41 00 08 ==> [Write (ID=1)] Write BRA=0 Command"},
        {"baud rate read", ascii(true, "BRA", 1), ConsoleRefusal::None, "07 01 01 42 52 41 08",
            "07 01 01 42 52 41 08 ==> [Read (ID=1)] Read BRA Command"},
        {"HEX baud rate change", hexForm({"07", "01", "02", "42", "52", "41", "01", "08"}),
            ConsoleRefusal::BaudRate, "", ""},
        {"HEX baud rate kept", hexForm({"07", "01", "02", "42", "52", "41", "00", "08"}),
            ConsoleRefusal::None, "07 01 02 42 52 41 00 08", "07 01 02 42 52 41 00 08"},
        {"HEX read of one-digit fields", hexForm({"7", "1", "1", "42", "52", "49", "8"}),
            ConsoleRefusal::None, "07 01 01 42 52 49 08", "07 01 01 42 52 49 08"},
        {"HEX bytes sent as typed", hexForm({"ff", "00", "09", "7a", "7A", "00", "00", "ff"}),
            ConsoleRefusal::None, "FF 00 09 7A 7A 00 00 FF", "FF 00 09 7A 7A 00 00 FF"},
        {"HEX empty field", hexForm({"07", "", "01", "42", "52", "49", "08"}), ConsoleRefusal::DataFormat, "",
            ""},
        {"HEX three digits", hexForm({"07", "001", "01", "42", "52", "49", "08"}), ConsoleRefusal::DataFormat,
            "", ""},
        {"HEX six fields", hexForm({"07", "01", "01", "42", "52", "08"}), ConsoleRefusal::DataFormat, "", ""},
    };
    for (const Case& c : cases) {
        // One loop runs every case, so the trace names the case in any failure.
        SCOPED_TRACE(c.what);
        const ConsoleFrame built = buildConsoleFrame(c.form);
        EXPECT_EQ(built.refusal, c.refusal);
        // Refused cases expect empty bytes here and an empty send log below, so a refusal sends
        // and logs nothing.
        EXPECT_EQ(toHex(built.bytes), c.bytes);
        // The shown text is the same upper-case hex string as the bytes, even for fields typed in
        // lower case ("ff" shows as FF).
        EXPECT_EQ(built.shown.toStdString(), c.bytes);
        EXPECT_EQ(built.sendLog.toStdString(), c.sendLog);
    }
}

TEST(ConsoleFrame, RefusalTexts)
{
    // Each refusal maps to the fixed warning the page shows. None has no text, so a built frame
    // shows no warning.
    EXPECT_EQ(refusalText(ConsoleRefusal::DataFormat), QStringLiteral("Data Format May be Incorrect !!"));
    EXPECT_EQ(refusalText(ConsoleRefusal::BaudRate),
        QStringLiteral("Changing Baud Rate is not allowed for this application !"));
    EXPECT_TRUE(refusalText(ConsoleRefusal::None).isEmpty());
}

// ParseHexByte accepts one or two hex digits in either case and returns their value, 0 to 255. Any
// other text gives 1000: empty text, three digits, spaces, a sign, a 0x prefix or a non-ASCII
// digit.
TEST(ConsoleFrame, ParseHexByte)
{
    const struct
    {
        const char* text;
        int value;
    } cases[] = {{"0", 0}, {"7", 7}, {"08", 8}, {"fF", 255}, {"A0", 160}, {"", 1000}, {"100", 1000},
        {" 1", 1000}, {"1 ", 1000}, {"+1", 1000}, {"G", 1000}, {"0x", 1000}, {"\u0661", 1000}};
    for (const auto& c : cases)
        EXPECT_EQ(ParseHexByte(QString::fromUtf8(c.text)), c.value) << c.text;
}

// What the page keeps of its value field when it is left.
TEST(ConsoleFrame, SavedValue)
{
    // Empty text saves 0 in both modes. An in-range value is kept (c8 in hex gives 200).
    // Out-of-range, negative, non-numeric or three-digit hex text saves 255.
    const struct
    {
        const char* text;
        bool hex;
        int saved;
    } cases[] = {{"", false, 0}, {"", true, 0}, {"200", false, 200}, {"256", false, 255}, {"-1", false, 255},
        {"x", false, 255}, {"c8", true, 200}, {"zz", true, 255}, {"123", true, 255}};
    for (const auto& c : cases)
        EXPECT_EQ(savedConsoleValue(QString::fromLatin1(c.text), c.hex), c.saved) << c.text << " " << c.hex;
}

} // namespace
} // namespace ordalis::test
