#pragma once

#include "tests/fakes/fake_serial_line.h"
#include "tests/support/hex_bytes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ordalis::test {

// Each entry answers the next frame written to the line as display id would, 20 ms after it:
// "CODE=VALUE" gives 07 id 00 CODE VALUE 08 (a read's reply or a write's acknowledgement);
// "-" stays silent.
inline void answerFrames(FakeSerialLine& line, const std::vector<std::string>& replies, int id = 1)
{
    for (const std::string& reply : replies) {
        if (reply == "-") {
            line.replyToNextWrite({});
            continue;
        }
        Bytes frame {0x07, std::uint8_t(id), 0x00};
        for (std::size_t i = 0; i < 3; ++i)
            frame.push_back(std::uint8_t(reply[i]));
        frame.push_back(std::uint8_t(std::stoi(reply.substr(4))));
        frame.push_back(0x08);
        line.replyToNextWrite({{20, frame}});
    }
}

// "W0 BRL 100" for a write of 100 to Monitor ID 0, "R1 MIS" for a read from Monitor ID 1;
// anything else as hex.
inline std::string frameText(const Bytes& b)
{
    const auto code = [&] { return std::string {char(b[3]), char(b[4]), char(b[5])}; };
    if (b.size() == 8 && b[0] == 0x07 && b[2] == 0x02 && b[7] == 0x08)
        return "W" + std::to_string(b[1]) + " " + code() + " " + std::to_string(b[6]);
    if (b.size() == 7 && b[0] == 0x07 && b[2] == 0x01 && b[6] == 0x08)
        return "R" + std::to_string(b[1]) + " " + code();
    return toHex(b);
}

inline std::vector<std::string> framesSent(const FakeSerialLine& line, std::size_t first = 0)
{
    std::vector<std::string> texts;
    for (std::size_t i = first; i < line.writes().size(); ++i)
        texts.push_back(frameText(line.writes()[i].bytes));
    return texts;
}

} // namespace ordalis::test
