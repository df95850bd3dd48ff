#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace ordalis {

// What ParseHexByte gives for a text that is not one or two hexadecimal digits.
inline constexpr int kNotAHexByte = 1000;

// One or two hexadecimal digits, either case: 0-255; anything else (empty, spaces, a third
// digit, a sign): kNotAHexByte.
int ParseHexByte(QStringView text);

// The value of a decimal text as the console reads it: optional leading spaces, an optional
// sign, then the leading digits; what follows them is ignored. Nothing when there is no digit.
// Values far beyond a byte are held at +-100000, which is as wrong as any of them.
std::optional<int> decimalValue(QStringView text);

// The value field as the console keeps it: empty is 0; a text that is no value from 0 to 255
// (an invalid hexadecimal text among them) is kept as 255.
std::uint8_t savedConsoleValue(const QString& text, bool hexadecimal);

// "07 00 01 50 4F 57 08": every byte as two upper-case hex digits, one space between two.
QString hexFrameText(std::span<const std::uint8_t> bytes);

// What the operator composed on the console.
struct ConsoleForm
{
    bool hexForm = false;
    bool readMode = false;
    bool valueInHex = false;
    std::uint8_t monitorId = 0; // byte 1 of an ASCII frame: CommandTarget & 0x7F
    QString command; // ASCII form: the three characters, used as typed
    QString value; // ASCII form, write mode
    QStringList bytes; // HEX form: the fields in use, 7 for a read and 8 for a write
};

enum class ConsoleRefusal {
    None,
    DataFormat, // "Data Format May be Incorrect !!"
    BaudRate, // "Changing Baud Rate is not allowed for this application !"
};

struct ConsoleFrame
{
    ConsoleRefusal refusal = ConsoleRefusal::None;
    std::vector<std::uint8_t> bytes; // empty when refused
    QString shown; // the sent-bytes text: hexFrameText of the bytes
    QString sendLog; // what the data log shows of this send
};

// The message box text of a refusal; empty for None.
QString refusalText(ConsoleRefusal refusal);

// Builds the frame the console sends, or says why it sends nothing. The HEX form sends the bytes
// as typed; the ASCII form builds a read or a write frame from a command of exactly three
// printable ASCII characters and, for a write, a value from 0 to 255. A write of BRA with any
// value but 0 is refused: the displays would leave the link's baud rate.
ConsoleFrame buildConsoleFrame(const ConsoleForm& form);

} // namespace ordalis
