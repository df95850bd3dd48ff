#pragma once

#include "protocol/command_code.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace ordalis {

class CTavrinApp;

// The colours of a page's status line.
enum class StatusColour { Running, Succeeded, Failed };

struct StatusLine
{
    QString text;
    StatusColour colour = StatusColour::Running;
};

// "Processing" in the running colour, shown while a command runs.
StatusLine processingLine();
// "Command OK!" after a success, else the exchange's failure text (LastErrorText) in red.
StatusLine outcomeLine(const CTavrinApp& app, bool ok);

// Shown before the write blocks, and again with its outcome.
using ShowStatus = std::function<void(const StatusLine&)>;

// One write through the exchange with the status line kept up to date: "Processing" while it
// runs, then "Command OK!" or the exchange's failure text. A failure shows no message box.
bool SendWithStatus(
    CTavrinApp& app, std::uint8_t target, CommandCode code, std::uint8_t value, const ShowStatus& show);

} // namespace ordalis
