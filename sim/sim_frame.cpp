/*
 * Turns frames into bytes and bytes into the short text the traffic log shows. buildReply lays out
 * a reply as start byte 0x07, Monitor ID, kind byte 0x00, the code letters, the value and end byte
 * 0x08. describeBytes reads the same layout back, naming kind 0x01 a read, 0x02 a write and 0x00 a
 * reply, and anything else is described as not a frame.
 */
#include "sim/sim_frame.h"

#include "sim/command_table.h"

#include <cstdio>

namespace ordalis::sim {

namespace {

std::string target(int id)
{
    // Monitor ID 0 is shown as "all"; any other ID is shown as its number.
    return id == 0 ? std::string("all") : std::to_string(id);
}

std::string valueText(const Bytes& value)
{
    // A one-byte value is never quoted, so 60 shows as "3C"; two or more bytes all in 0x20..0x7E
    // show as quoted text, and an empty value shows as an empty string.
    bool printable = value.size() > 1;
    for (std::uint8_t b : value) {
        printable = printable && b >= 0x20 && b < 0x7F;
    }
    if (printable) {
        return "\"" + std::string(value.begin(), value.end()) + "\"";
    }
    return hexBytes(value);
}

} // namespace

Bytes buildReply(int monitorId, std::string_view code, const Bytes& value)
{
    Bytes out;
    // The 4 covers the start byte, the ID, the kind byte and the end byte.
    out.reserve(code.size() + value.size() + 4);
    out.push_back(0x07);
    // IDs above 255 keep only their low byte.
    out.push_back(std::uint8_t(monitorId));
    out.push_back(0x00);
    for (char c : code) {
        out.push_back(std::uint8_t(c));
    }
    for (std::uint8_t b : value) {
        out.push_back(b);
    }
    out.push_back(0x08);
    return out;
}

std::string hexBytes(const Bytes& bytes)
{
    std::string out;
    char cell[4];
    for (std::uint8_t b : bytes) {
        // Only cells after the first get a leading space; " XX" plus the terminator fills the
        // four-byte cell.
        std::snprintf(cell, sizeof cell, out.empty() ? "%02X" : " %02X", b);
        out += cell;
    }
    return out;
}

std::string describeBytes(const Bytes& bytes)
{
    // A reply cut short of its end byte still says what it was meant to be.
    if (bytes.size() >= 6 && bytes.front() == 0x07 && bytes[2] == 0x00 && bytes.back() != 0x08) {
        Bytes whole = bytes;
        whole.push_back(0x08);
        return describeBytes(whole) + " (no end byte)";
    }
    if (bytes.size() < 7 || bytes.front() != 0x07 || bytes.back() != 0x08) {
        return "not a frame";
    }
    // The three code letters always sit at offsets 3 to 5.
    const std::string code(bytes.begin() + 3, bytes.begin() + 6);
    const std::string known = findCommand(code) ? "" : " (unknown code)";
    const int id = bytes[1];
    switch (bytes[2]) {
    case 0x01:
        return "read " + code + " from " + target(id) + known;
    case 0x02: {
        char value[8];
        std::snprintf(value, sizeof value, "%02X", bytes.size() > 6 ? bytes[6] : 0);
        return "write " + code + "=" + value + " to " + target(id) + known;
    }
    case 0x00:
        // The value is everything between the code and the end byte.
        return "reply " + code + "=" + valueText(Bytes(bytes.begin() + 6, bytes.end() - 1)) + " from "
            + target(id);
    default:
        return "not a frame";
    }
}

} // namespace ordalis::sim
