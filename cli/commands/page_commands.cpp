// The adjustment pages headless: a page's Refresh, one of its step buttons, a remote key; each
// runs the rules the page runs, so the frames, their order and the pauses are the page's.
#include "cli_command.h"
#include "online_session.h"
#include "rules/remote_buttons.h"
#include "rules/value_page_rules.h"

#include <QStringList>

namespace ordalis::cli {

namespace {

// Both spellings name the colour page; any other name gives nullptr, which each caller turns into
// a usage error.
const ValuePage* pageNamed(const std::string& name)
{
    if (name == "colour" || name == "color")
        return &colourPage();
    if (name == "wall")
        return &wallPage();
    return nullptr;
}

// The status line of a run: only its last text is printed, on stderr.
struct LastStatus
{
    // Overwritten on every status change, so after a run it holds only the last one.
    StatusLine line;
    // Stays false when the rules reported no status; key then prints nothing.
    bool shown = false;

    // The callback captures this, so it may only run while this LastStatus lives; step installs a
    // fresh recorder after refresh, before the press.
    ShowStatus recorder()
    {
        return [this](const StatusLine& l) {
            line = l;
            shown = true;
        };
    }
};

// Runs the page's Refresh; prints its outcome on stderr. False on a failure.
bool refresh(const CliContext& context, ValuePageRules& rules)
{
    LastStatus status;
    rules.statusChanged = status.recorder();
    // The status text is printed whether Refresh succeeded or not.
    const bool ok = rules.RefreshValues();
    context.err << shownText(status.line.text) << '\n';
    return ok;
}

// The connection, the wall, the model and the target as the options give them.
void aim(OnlineSession& session, const OnlineOptions& options)
{
    // The target is stored in the app's settings before connecting, ahead of any frame the rules
    // send.
    session.app().settings.CommandTarget.setBoth(options.target);
    session.connect();
}

int show(const CliContext& context, const std::vector<std::string>& args)
{
    OnlineOptions options;
    if (!parseOnlineOptions(context, args, {}, options)) {
        return kExitUsage;
    }
    // Exactly one positional word, and it must name a page.
    const ValuePage* page = options.positional.size() == 1 ? pageNamed(options.positional[0]) : nullptr;
    if (!page) {
        return usageError(context, "show takes colour or wall");
    }
    OnlineSession session(context, options);
    aim(session, options);
    ValuePageRules rules(session.app(), *page);
    if (!refresh(context, rules)) {
        return kExitFailed;
    }
    // Rows print in the page's order, from the values Refresh has just read.
    for (const ValueRow& row : page->rows) {
        context.out << shownText(rules.label(row)) << '\t' << shownText(rules.text(row)) << '\n';
    }
    return kExitOk;
}

int step(const CliContext& context, const std::vector<std::string>& args)
{
    OnlineOptions options;
    if (!parseOnlineOptions(context, args, {}, options)) {
        return kExitUsage;
    }
    const std::vector<std::string>& p = options.positional;
    // p[2] is read only when page is non-null, which needs p.size() == 3.
    const ValuePage* page = p.size() == 3 ? pageNamed(p[0]) : nullptr;
    if (!page || (p[2] != "up" && p[2] != "down")) {
        return usageError(context, "step takes colour|wall LABEL up|down");
    }
    OnlineSession session(context, options);
    // The rules are built before connecting, so an unknown label is reported without opening the
    // link; the list offered is this model's labels.
    ValuePageRules rules(session.app(), *page);
    const ValueRow* row = rules.rowLabelled(QString::fromStdString(p[1]));
    if (!row) {
        QStringList labels;
        for (const ValueRow& r : page->rows) {
            labels.append(rules.label(r));
        }
        return usageError(context,
            "LABEL is one of " + shownText(labels.join(QStringLiteral(", "))) + " on this model, not "
                + quoted(p[1]));
    }
    aim(session, options);
    // The page's cache is the displays' state.
    if (!refresh(context, rules)) {
        return kExitFailed;
    }
    LastStatus status;
    rules.statusChanged = status.recorder();
    // The press runs on the values Refresh read; a status coloured Failed fails the command even
    // when the outcome is not Failed.
    const StepOutcome outcome = rules.step(*row, p[2] == "up" ? StepButton::Increase : StepButton::Decrease);
    if (outcome == StepOutcome::Refused) {
        return kExitFailed; // its box went to stderr
    }
    context.err << shownText(status.line.text) << '\n';
    if (outcome == StepOutcome::Failed || status.line.colour == StatusColour::Failed) {
        return kExitFailed;
    }
    // The row's new text comes from the rules after the press; the exit code then depends on
    // whether the frame reached the target.
    context.out << shownText(rules.text(*row)) << '\n';
    return session.checkReached(goesToEveryDisplay(options.target));
}

int key(const CliContext& context, const std::vector<std::string>& args)
{
    OnlineOptions options;
    if (!parseOnlineOptions(context, args, {{"--project"}, {}}, options)) {
        return kExitUsage;
    }
    if (options.positional.size() != 1) {
        return usageError(context, "key takes CAPTION");
    }
    int projectId = 24; // what the program assumes after start-up
    // --project, when given, replaces the start-up value; it must be 0-255.
    if (const std::optional<std::string> text = options.option("--project")) {
        if (!parseNumber(*text, 0, 255, projectId)) {
            return usageError(context, "--project takes a \"Project ID\" 0-255, not " + quoted(*text));
        }
    }
    OnlineSession session(context, options);
    // The Project ID is set before the remote rules are constructed and before the caption lookup.
    session.app().settings.ProjectId.setBoth(std::uint8_t(projectId));
    RemoteControlRules rules(session.app());
    const RemoteButton* button = rules.buttonCaptioned(QString::fromStdString(options.positional[0]));
    if (!button) {
        // The usage error lists every caption whose look is not Hidden for this model; disabled
        // ones are listed but refused just below.
        QStringList captions;
        for (const RemoteButton& b : remoteButtons()) {
            if (rules.look(b).look != ButtonLook::Hidden) {
                captions.append(rules.caption(b));
            }
        }
        return usageError(context,
            "CAPTION is one of " + shownText(captions.join(QStringLiteral(", "))) + " on this model, not "
                + quoted(options.positional[0]));
    }
    if (rules.look(*button).look == ButtonLook::Disabled) {
        return usageError(context, quoted(options.positional[0]) + " is disabled on this display model");
    }
    aim(session, options);
    LastStatus status;
    rules.statusChanged = status.recorder();
    // PendingPowerAction of 0 selects the power-on operation, any other value power-off; the
    // progress callback does nothing.
    rules.runPowerSequence = [&](PowerAction) {
        runTicks(session, session.app().PendingPowerAction == 0 ? powerOnOperation() : powerOffOperation(),
            [](int, int, bool) {});
    };
    const bool ok = rules.press(*button);
    // The status line prints only if the press reported one.
    if (status.shown) {
        context.err << shownText(status.line.text) << '\n';
    }
    if (!ok) {
        return kExitFailed;
    }
    return session.checkReached(goesToEveryDisplay(options.target));
}

constexpr std::string_view kPageOptions
    = "  colour|wall                 the Color Adjustment or the Video Wall Adjustment page\n";

const CommandRegistration showRegistration {{"show", "colour|wall LINK [--target all|ID]",
    "run a page's Refresh and print each row as LABEL<TAB>TEXT, as the page shows it", &show, kPageOptions,
    true}};
const CommandRegistration stepRegistration {{"step", "colour|wall LABEL up|down LINK [--target all|ID]",
    "a Refresh, then one press of a row's arrow as the page runs it; prints the row's new text", &step,
    std::string_view(
        "  colour|wall                 the Color Adjustment or the Video Wall Adjustment page\n"
        "  LABEL                       a row as the page labels it (\"Brightness\", \"Color Temp.\")\n"),
    true}};
const CommandRegistration keyRegistration {{"key", "CAPTION LINK [--target all|ID] [--project N]",
    "press a remote control button by the caption it shows for the model (On and Off wait 5 s)", &key,
    "  CAPTION                     as the remote control page shows it: Menu, Up, HDMI1, On, ...\n"
    "  --project N                 the displays' \"Project ID\" (default 24, as after start-up)\n",
    true}};

} // namespace

} // namespace ordalis::cli
