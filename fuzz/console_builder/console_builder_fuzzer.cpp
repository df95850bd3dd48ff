// Any texts in the console's fields through the frame builder: it never makes a frame longer
// than 8 bytes, never a frame from a text that is not what the form asks for, and the frame it
// makes is the texts' bytes in place; a frame that would change the baud rate is never made.
// The texts are checked here on their own terms, not by the builder's helpers.
//
// Input: byte 0 flags (bit 0 HEX form, bit 1 read mode, bit 2 value in hexadecimal), byte 1 the
// Monitor ID byte, then the texts (UTF-8) separated by 00: the command and the value, or the byte
// fields.
#include "rules/console_frame.h"

#include <QByteArray>
#include <QString>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

void check(bool holds)
{
    if (!holds)
        std::abort();
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if ((u | 0x20) >= 'a' && (u | 0x20) <= 'f')
        return (u | 0x20) - 'a' + 10;
    return -1;
}

std::optional<int> hexByte(const QString& text)
{
    if (text.isEmpty() || text.size() > 2)
        return std::nullopt;
    int value = 0;
    for (const QChar c : text) {
        if (hexDigit(c) < 0)
            return std::nullopt;
        value = value * 16 + hexDigit(c);
    }
    return value;
}

// A decimal value as strtol reads it from the text's UTF-8 bytes; nothing without a digit.
std::optional<long> decimal(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(bytes.constData(), &end, 10);
    if (end == bytes.constData())
        return std::nullopt;
    return value;
}

bool isBaudRateChange(const std::vector<std::uint8_t>& b)
{
    return b.size() == 8 && b[0] == 0x07 && b[2] == 0x02 && b[3] == 'B' && b[4] == 'R' && b[5] == 'A'
        && b[6] != 0 && b[7] == 0x08;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    ordalis::ConsoleForm form;
    form.hexForm = data[0] & 1;
    form.readMode = data[0] & 2;
    form.valueInHex = data[0] & 4;
    form.monitorId = data[1];
    QStringList texts;
    QByteArray piece;
    for (std::size_t i = 2; i <= size; ++i) {
        if (i == size || data[i] == 0) {
            texts.append(QString::fromUtf8(piece));
            piece.clear();
        } else {
            piece.append(char(data[i]));
        }
    }
    if (form.hexForm) {
        form.bytes = texts;
    } else {
        form.command = texts.value(0);
        form.value = texts.value(1);
    }

    // What the frame must be, from the texts alone; nothing when a text does not fit the form.
    std::optional<std::vector<std::uint8_t>> expected;
    if (form.hexForm) {
        std::vector<std::uint8_t> bytes;
        bool valid = form.bytes.size() == (form.readMode ? 7 : 8);
        for (const QString& text : form.bytes) {
            const std::optional<int> value = hexByte(text);
            valid = valid && value.has_value();
            bytes.push_back(std::uint8_t(value.value_or(0)));
        }
        if (valid)
            expected = bytes;
    } else {
        bool valid = form.command.size() == 3;
        std::vector<std::uint8_t> bytes {
            0x07, std::uint8_t(form.monitorId & 0x7F), std::uint8_t(form.readMode ? 1 : 2)};
        for (const QChar c : form.command) {
            valid = valid && c.unicode() >= 0x20 && c.unicode() <= 0x7E;
            bytes.push_back(std::uint8_t(c.unicode()));
        }
        if (!form.readMode) {
            std::optional<long> value;
            if (form.valueInHex) {
                if (const std::optional<int> byte = hexByte(form.value))
                    value = *byte;
            } else {
                value = decimal(form.value);
            }
            valid = valid && value && *value >= 0 && *value <= 255;
            bytes.push_back(std::uint8_t(value.value_or(0)));
        }
        bytes.push_back(0x08);
        if (valid)
            expected = bytes;
    }

    const ordalis::ConsoleFrame built = ordalis::buildConsoleFrame(form);
    check(built.bytes.size() <= 8);
    if (!expected) {
        check(built.refusal == ordalis::ConsoleRefusal::DataFormat && built.bytes.empty());
    } else if (isBaudRateChange(*expected)) {
        check(built.refusal == ordalis::ConsoleRefusal::BaudRate && built.bytes.empty());
    } else {
        check(built.refusal == ordalis::ConsoleRefusal::None && built.bytes == *expected);
        check(built.shown.size() == qsizetype(built.bytes.size() * 3 - 1));
        check(built.sendLog.startsWith(built.shown));
    }
    return 0;
}
