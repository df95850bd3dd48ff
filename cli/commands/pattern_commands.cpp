// Test patterns: the displays' own, sent as the test pattern page's buttons send them, and the
// PC's, written as image files for a media or signage player.
#include "cli_command.h"
#include "online_session.h"
#include "patterns/test_pattern_renderer.h"
#include "protocol/command_code.h"
#include "rules/send_with_status.h"
#include "rules/test_pattern_buttons.h"

#include <QImageWriter>
#include <QSaveFile>

#include <charconv>

namespace ordalis::cli {

namespace {

// The code every pattern command writes.
constexpr CommandCode kTpp("TPP");
// Bound for each side of a rendered picture, used both by parseSize and in its usage text.
constexpr int kLargestSide = 16384;

int patternCommand(const CliContext& context, const std::vector<std::string>& args)
{
    OnlineOptions options;
    if (!parseOnlineOptions(context, args, {}, options)) {
        return kExitUsage;
    }
    if (options.positional.size() != 1) {
        return usageError(context, "pattern takes NAME or VALUE");
    }
    // The target comes from the --target option, not from a positional word.
    const std::uint8_t target = options.target;
    const std::string& name = options.positional[0];
    int value = 0;
    // Names are looked up first, so a known name is never read as a number; an unknown word that
    // is not 0-255 is a usage error.
    if (const InternalPatternButton* button = internalPatternNamed(name)) {
        value = button->value;
    } else if (!parseNumber(name, 0, 255, value)) {
        return usageError(context,
            "NAME is black, gray-25, gray-50, gray-75, white, red, green, blue, color-bar, gray-ramp or "
            "exit, or a TPP value 0-255, not "
                + quoted(name));
    }
    OnlineSession session(context, options);
    session.connect();
    // The status line's texts, as the page shows them.
    const bool ok = SendWithStatus(session.app(), target, kTpp, std::uint8_t(value),
        [&](const StatusLine& line) { context.err << shownText(line.text) << '\n'; });
    // A false from SendWithStatus exits failed; otherwise checkReached decides the exit code.
    return ok ? session.checkReached(goesToEveryDisplay(target)) : kExitFailed;
}

// Splits at the first 'x'; each side must be wholly a decimal number from 1 to kLargestSide:
// "1920x1080" gives 1920 and 1080, "1920x" fails on the empty height, "0x10" on the zero width.
bool parseSize(const std::string& text, int& width, int& height)
{
    const std::size_t x = text.find('x');
    if (x == std::string::npos)
        return false;
    const auto number = [](std::string_view digits, int& value) {
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        return error == std::errc() && end == digits.data() + digits.size() && value >= 1
            && value <= kLargestSide;
    };
    return number(std::string_view(text).substr(0, x), width)
        && number(std::string_view(text).substr(x + 1), height);
}

// Takes its three arguments directly, without online options, so no link is involved.
int patternImageCommand(const CliContext& context, const std::vector<std::string>& args)
{
    if (args.size() != 3) {
        return usageError(context, "pattern-image takes NUMBER WxH FILE.png");
    }
    int pattern = 0;
    const std::string& number = args[0];
    // Any integer is accepted here; the pattern number is not range-checked before
    // renderTestPattern.
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), pattern);
    if (error != std::errc() || end != number.data() + number.size()) {
        return usageError(
            context, "NUMBER is a pattern number (0-11; any other draws Black), not " + quoted(number));
    }
    int width = 0;
    int height = 0;
    if (!parseSize(args[1], width, height)) {
        return usageError(context,
            "WxH is the picture's width and height in pixels, 1-" + std::to_string(kLargestSide)
                + " each, not " + quoted(args[1]));
    }
    const RenderedPattern rendered = renderTestPattern(pattern, QSize(width, height));
    // Written beside the file and renamed over it only when whole: a failure leaves nothing behind.
    const QString path = QString::fromStdString(args[2]);
    QSaveFile file(path);
    QImageWriter writer(&file, "png");
    if (!file.open(QIODevice::WriteOnly) || !writer.write(rendered.image) || !file.commit()) {
        // The writer's error is reported when it has one, otherwise the file's.
        const QString reason
            = writer.error() != QImageWriter::UnknownError ? writer.errorString() : file.errorString();
        context.err << "ordalis-cli: cannot write " << quoted(args[2]) << ": " << shownText(reason) << '\n';
        return kExitFailed;
    }
    return kExitOk;
}

const CommandRegistration patternRegistration {{"pattern", "NAME|VALUE LINK [--target all|ID]",
    "show a display's own test pattern, as the test pattern page's buttons do (TPP)", &patternCommand,
    "  NAME                        black, gray-25, gray-50, gray-75, white, red, green, blue,\n"
    "                              color-bar, gray-ramp, or exit (ends the pattern); or a TPP value\n",
    true}};
// Unlike the online commands, this registration has no trailing true.
const CommandRegistration patternImageRegistration {{"pattern-image", "NUMBER WxH FILE.png",
    "write a PC test pattern (0-11) of W x H pixels as a PNG file", &patternImageCommand}};

} // namespace

} // namespace ordalis::cli
