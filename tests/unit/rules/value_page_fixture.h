#pragma once

#include "tests/support/frame_script.h"
#include "tests/unit/link/link_fixture.h"

#include <string>
#include <vector>

namespace ordalis::test {

// The application on the fake serial line, with a display that answers frame by frame as the
// test scripts it, and the frames the line received read back as short texts.
class ValuePageFixture : public LinkFixture
{
public:
    void answer(const std::vector<std::string>& replies, int id = 1) { answerFrames(line, replies, id); }
    std::vector<std::string> sentSince(std::size_t first) const { return framesSent(line, first); }
    std::vector<std::string> sent() const { return framesSent(line); }
};

} // namespace ordalis::test
