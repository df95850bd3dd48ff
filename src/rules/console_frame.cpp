/*
 * Builds the bytes that a console form asks to send, either from typed hex bytes or from a
 * command, Monitor ID and value. It refuses any frame it cannot parse and any write of a nonzero
 * BRA value. It also gives the spaced hex text shown for a frame and the line logged for sending.
 * ParseHexByte and decimalValue are the number parsers the form and writeValue rely on.
 */
#include "rules/console_frame.h"

#include "protocol/command_frame.h"

#include <array>

namespace ordalis {

namespace {

// Once the value reaches this cap, further digits no longer raise it, so a long digit string
// cannot overflow int and is still out of range for a byte.
constexpr int kHeldDecimal = 100000;
constexpr std::array<std::uint8_t, 3> kBra {'B', 'R', 'A'};

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

bool isAsciiSpace(char16_t u)
{
    // A space, or any of tab through carriage return (9 to 13), counts as white space.
    return u == u' ' || (u >= u'\t' && u <= u'\r');
}

// The value byte of a write, or nothing when the text is no value from 0 to 255.
std::optional<std::uint8_t> writeValue(const QString& text, bool hexadecimal)
{
    if (text.isEmpty())
        return std::nullopt;
    if (hexadecimal) {
        // Hex takes one or two digits only: "FF" gives 255, and "100" is refused.
        const int value = ParseHexByte(text);
        return value == kNotAHexByte ? std::nullopt : std::optional(std::uint8_t(value));
    }
    // Decimal reads a leading number and ignores what follows: "12ab" gives 12, while "-1" and
    // "256" are refused.
    const std::optional<int> value = decimalValue(text);
    if (!value || *value < 0 || *value > 255)
        return std::nullopt;
    return std::uint8_t(*value);
}

bool refusesBaudRate(std::span<const std::uint8_t> bytes)
{
    // Only a whole write frame of BRA with a nonzero value matches; a read of BRA or a write of 0
    // passes.
    return bytes.size() == frame::kWriteSize && bytes[0] == frame::kStart
        && bytes[frame::kKindOffset] == std::uint8_t(FrameKind::Write) && bytes[3] == kBra[0]
        && bytes[4] == kBra[1] && bytes[5] == kBra[2] && bytes[frame::kValueOffset] != 0
        && bytes[7] == frame::kEnd;
}

ConsoleFrame refused(ConsoleRefusal why)
{
    ConsoleFrame frame;
    frame.refusal = why;
    return frame;
}

} // namespace

int ParseHexByte(QStringView text)
{
    // Three characters are refused even when the value would fit, as in "0FF".
    if (text.isEmpty() || text.size() > 2)
        return kNotAHexByte;
    int value = 0;
    for (const QChar c : text) {
        const int digit = hexDigit(c);
        if (digit < 0)
            return kNotAHexByte;
        value = value * 16 + digit;
    }
    return value;
}

std::optional<int> decimalValue(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && isAsciiSpace(text[i].unicode()))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    int value = 0;
    bool anyDigit = false;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        anyDigit = true;
        // With the clamp, "9999999" yields 100000.
        value = std::min(value * 10 + (text[i].unicode() - u'0'), kHeldDecimal);
    }
    if (!anyDigit)
        return std::nullopt;
    // A sign with no digit after it, as in "-", gives nothing.
    return negative ? -value : value;
}

std::uint8_t savedConsoleValue(const QString& text, bool hexadecimal)
{
    // An empty field saves 0, and text that is no byte saves 255.
    if (text.isEmpty())
        return 0;
    const std::optional<std::uint8_t> value = writeValue(text, hexadecimal);
    return value ? *value : 255;
}

QString hexFrameText(std::span<const std::uint8_t> bytes)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    QString text;
    text.reserve(qsizetype(bytes.size() * 3));
    // Each byte becomes two uppercase hex digits, with one space between bytes: {0xA6, 0x01} gives
    // "A6 01".
    for (const std::uint8_t b : bytes) {
        if (!text.isEmpty())
            text += u' ';
        text += QChar(kHex[b >> 4]);
        text += QChar(kHex[b & 0x0F]);
    }
    return text;
}

QString refusalText(ConsoleRefusal refusal)
{
    switch (refusal) {
    case ConsoleRefusal::DataFormat:
        return QStringLiteral("Data Format May be Incorrect !!");
    case ConsoleRefusal::BaudRate:
        return QStringLiteral("Changing Baud Rate is not allowed for this application !");
    case ConsoleRefusal::None:
        break;
    }
    return {};
}

ConsoleFrame buildConsoleFrame(const ConsoleForm& form)
{
    ConsoleFrame built;
    if (form.hexForm) {
        // Typed bytes must add up to exactly one read frame or one write frame; they are sent as
        // typed, with no check of the start, kind or end byte.
        const qsizetype needed = form.readMode ? qsizetype(frame::kReadSize) : qsizetype(frame::kWriteSize);
        if (form.bytes.size() != needed)
            return refused(ConsoleRefusal::DataFormat);
        for (const QString& text : form.bytes) {
            const int value = ParseHexByte(text);
            if (value == kNotAHexByte)
                return refused(ConsoleRefusal::DataFormat);
            built.bytes.push_back(std::uint8_t(value));
        }
    } else {
        // A character that is not one printable ASCII byte cannot go on the wire as typed.
        if (form.command.size() != 3)
            return refused(ConsoleRefusal::DataFormat);
        std::array<std::uint8_t, 3> letters {};
        for (std::size_t i = 0; i < letters.size(); ++i) {
            const char16_t u = form.command[qsizetype(i)].unicode();
            if (u < 0x20 || u > 0x7E)
                return refused(ConsoleRefusal::DataFormat);
            letters[i] = std::uint8_t(u);
        }
        // Only the low 7 bits of the Monitor ID go out: 200 becomes 72.
        const std::uint8_t id = form.monitorId & 0x7F;
        built.bytes = {frame::kStart, id, std::uint8_t(form.readMode ? FrameKind::Read : FrameKind::Write),
            letters[0], letters[1], letters[2]};
        if (!form.readMode) {
            const std::optional<std::uint8_t> value = writeValue(form.value, form.valueInHex);
            if (!value)
                return refused(ConsoleRefusal::DataFormat);
            built.bytes.push_back(*value);
        }
        built.bytes.push_back(frame::kEnd);
    }
    // The check runs on both forms, so typing the BRA write byte by byte is refused too.
    if (refusesBaudRate(built.bytes))
        return refused(ConsoleRefusal::BaudRate);

    built.shown = hexFrameText(built.bytes);
    built.sendLog = built.shown;
    // Hex-form frames log only their bytes; command frames also log a decoded description.
    if (!form.hexForm) {
        const auto& b = built.bytes;
        const QString code = QString::fromLatin1(reinterpret_cast<const char*>(&b[3]), 3);
        // Put together piece by piece: the typed letters are never read as a format.
        const QString id = QString::number(b[1]);
        if (form.readMode) {
            built.sendLog += QStringLiteral(" ==> [Read (ID=") + id + QStringLiteral(")] Read ") + code
                + QStringLiteral(" Command");
        } else {
            built.sendLog += QStringLiteral(" ==> [Write (ID=") + id + QStringLiteral(")] Write ") + code
                + u'=' + QString::number(b[frame::kValueOffset]) + QStringLiteral(" Command");
        }
    }
    return built;
}

} // namespace ordalis
