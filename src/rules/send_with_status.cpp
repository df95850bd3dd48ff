/*
 * Writes one value while reporting progress. The optional show callback gets "Processing" first,
 * then either "Command OK!" or the app's last error text. The ErrorBoxesOff guard keeps error
 * boxes off until the function returns.
 */
#include "rules/send_with_status.h"

#include "app/ctavrin_app.h"
#include "link/command_exchange.h"

namespace ordalis {

StatusLine processingLine()
{
    return {QStringLiteral("Processing"), StatusColour::Running};
}

StatusLine outcomeLine(const CTavrinApp& app, bool ok)
{
    return ok ? StatusLine {QStringLiteral("Command OK!"), StatusColour::Succeeded}
              : StatusLine {app.LastErrorText, StatusColour::Failed};
}

bool SendWithStatus(
    CTavrinApp& app, std::uint8_t target, CommandCode code, std::uint8_t value, const ShowStatus& show)
{
    const ErrorBoxesOff quiet(app);
    if (show)
        show(processingLine());
    const bool ok = CommandExchange(app).WriteValue(target, code, value);
    if (show)
        show(outcomeLine(app, ok));
    return ok;
}

} // namespace ordalis
