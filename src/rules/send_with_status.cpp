#include "rules/send_with_status.h"

#include "app/ctavrin_app.h"
#include "link/command_exchange.h"

namespace ordalis {

bool SendWithStatus(
    CTavrinApp& app, std::uint8_t target, CommandCode code, std::uint8_t value, const ShowStatus& show)
{
    const bool showBoxes = app.ShowErrorBoxes;
    app.ShowErrorBoxes = false;
    if (show)
        show({QStringLiteral("Processing"), StatusColour::Running});
    const bool ok = CommandExchange(app).WriteValue(target, code, value);
    if (show)
        show(ok ? StatusLine {QStringLiteral("Command OK!"), StatusColour::Succeeded}
                : StatusLine {app.LastErrorText, StatusColour::Failed});
    app.ShowErrorBoxes = showBoxes;
    return ok;
}

} // namespace ordalis
