/*
 * Carries command frames to the displays over one of three backends, chosen on each call from the
 * application's ConnectionKind, and waits through ReplyReader for the acknowledgement or reply.
 * Each operation first calls EnsureLinkReady, then builds its frame and stores the target in
 * LastTargetId, which LanLink's reply deadline reads. Failures go through fail: the text always
 * lands in LastErrorText, and a box is shown only when ShowErrorBoxes is set and a prompts service
 * exists. Operations return plain success flags, or the count of replies for a read from all.
 */
#include "link/command_exchange.h"

#include "app/ctavrin_app.h"
#include "link/lan_link.h"
#include "link/reply_reader.h"
#include "link/serial_link.h"
#include "link/traffic_log.h"
#include "platform/prompts.h"
#include "platform/waiter.h"
#include "protocol/command_frame.h"
#include "protocol/reply_checks.h"

#include <algorithm>
#include <array>

namespace ordalis {

namespace {

constexpr CommandCode kDiv("DIV");
constexpr CommandCode kPjd("PJD");
// The automatic division arrangement, which the displays do not acknowledge.
constexpr std::uint8_t kDivisionAuto = 0x11;

constexpr std::uint8_t kMaxMonitorId = frame::kMaxMonitorId;

void logOutcome(const char* operation, CommandCode code, int id, bool ok, const QString& error)
{
    if (ok)
        qCDebug(lcLink).noquote() << operation << QString::fromStdString(code.text()) << "to" << id << "ok";
    else
        qCDebug(lcLink).noquote() << operation << QString::fromStdString(code.text()) << "to" << id
                                  << "failed:" << error;
}

} // namespace

CommandExchange::CommandExchange(CTavrinApp& app)
    : m_app(app), m_serial(app), m_singleLan(app), m_eachLan(app)
{
}

// ConnectionKind is read afresh on each call, so a change takes effect on the next operation.
// Serial and any value outside the enum use the serial backend.
ExchangeBackend& CommandExchange::backend()
{
    switch (static_cast<ConnectionKind>(m_app.ConnectionKind)) {
    case ConnectionKind::Lan:
    case ConnectionKind::Wireless:
        return m_singleLan;
    case ConnectionKind::LanEach:
        return m_eachLan;
    case ConnectionKind::Serial:
        break;
    }
    return m_serial;
}

// Always returns false, so a caller can return fail(...) as its own failure result.
bool CommandExchange::fail(const QString& text, PromptIcon icon)
{
    m_app.LastErrorText = text;
    if (m_app.ShowErrorBoxes && m_app.services.prompts)
        m_app.services.prompts->message(text, icon);
    return false;
}

bool CommandExchange::failSend(int display, FrameUse use)
{
    const QString text = backend().sendFailure(display, use);
    // An empty text from the backend fails without a box and leaves LastErrorText as it was.
    return text.isEmpty() ? false : fail(text);
}

bool CommandExchange::EnsureLinkReady(std::uint8_t monitorId, int openMode)
{
    const Readiness readiness = backend().prepare(monitorId, openMode);
    // A silent refusal changes nothing in LastErrorText. A refusal with text but no box pauses
    // kPauseInsteadOfBoxMs (100 ms) instead.
    if (!readiness.ready && !readiness.text.isEmpty()) {
        // Reported in a box, or given a moment instead when the caller shows it itself.
        m_app.LastErrorText = readiness.text;
        if (m_app.ShowErrorBoxes && m_app.services.prompts)
            m_app.services.prompts->message(readiness.text, readiness.icon);
        else
            m_app.services.waiter->pause(kPauseInsteadOfBoxMs);
    }
    return readiness.ready;
}

bool CommandExchange::WriteValue(std::uint8_t target, CommandCode code, std::uint8_t value)
{
    // Worked: target 42 gives 42; target 0, 133 (bit 7 set) or 101 gives 0, that is, all displays.
    const std::uint8_t id = (target >= 1 && target <= kMaxMonitorId) ? target : 0;
    if (!EnsureLinkReady(id, SerialLink::kModeExchange))
        return false;
    const std::optional<WriteFrame> frame = makeWriteFrame(id, code, value);
    if (!frame)
        return false;
    m_app.LastTargetId = id;
    bool ok = false;
    // When the backend treats this code as Addressed, an id of 0 still takes the addressed path,
    // and the original target byte (0 or 133, for example) is passed as the display.
    if (id == 0 && backend().writeToAll(code) != WriteToAll::Addressed) {
        ok = writeToAll(code, value, *frame);
    } else {
        // CID numbers the displays: its target byte names the display as it is.
        const int display = id == 0 ? target : id;
        // The acknowledgement must repeat the id (0 for all displays), the code and the value.
        ok = backend().send(display, *frame, FrameUse::Write)
            ? acknowledged(display, ReplyPattern::acknowledgement(id, code, value))
            : failSend(display, FrameUse::Write);
    }
    logOutcome("WriteValue", code, id, ok, m_app.LastErrorText);
    return ok;
}

bool CommandExchange::writeToAll(CommandCode code, std::uint8_t value, std::span<const std::uint8_t> frame)
{
    ExchangeBackend& link = backend();
    // Nobody answers on a per-display write, so the result is true once a send has been made to
    // each record from 1 to columns * rows.
    if (link.writeToAll(code) == WriteToAll::EachDisplay) {
        const int displays = m_app.WallColumns * m_app.WallRows;
        for (int number = 1; number <= displays; ++number)
            link.send(number, frame, FrameUse::Write);
        return true;
    }
    // Every other kind sends the frame once, to display 1 at the head of the chain.
    if (!link.send(1, frame, FrameUse::Write))
        return failSend(1, FrameUse::Write);
    if (link.writeToAll(code) == WriteToAll::Unacknowledged)
        return true;
    // The first display of the chain confirms it for all.
    ReplyReader reader(link, 1);
    // A DIV set to automatic counts as confirmed even when no acknowledgement comes.
    if (!reader.next(ReplyPattern::acknowledgement(0, code, value), link.replyDeadline()).empty()
        || (code == kDiv && value == kDivisionAuto))
        return true;
    return fail(link.missingAcknowledgement(1));
}

bool CommandExchange::acknowledged(int display, const ReplyPattern& pattern)
{
    ExchangeBackend& link = backend();
    ReplyReader reader(link, display);
    if (!reader.next(pattern, link.replyDeadline()).empty())
        return true;
    // A different frame means a wrong acknowledgement. Only silence calls acknowledgementMissed,
    // so the backend can react to a display that did not answer at all.
    if (reader.sawOtherFrame())
        return fail(link.wrongAcknowledgement(display));
    link.acknowledgementMissed(display);
    return fail(link.missingAcknowledgement(display));
}

bool CommandExchange::WriteThroughDisplay(int number, CommandCode code, std::uint8_t value)
{
    // Only one connection per display can name a display by its connection; numbers outside 1-100
    // fail at once and set no error text.
    if (static_cast<ConnectionKind>(m_app.ConnectionKind) != ConnectionKind::LanEach || number < 1
        || number > kMaxMonitorId || !EnsureLinkReady(std::uint8_t(number), SerialLink::kModeExchange))
        return false;
    const std::optional<WriteFrame> frame = makeWriteFrame(0, code, value);
    if (!frame)
        return false;
    // Target 0 keeps the reply deadline at its base, with no per-Monitor-ID addition.
    m_app.LastTargetId = 0;
    // The connection names the display; it answers under whatever Monitor ID it has.
    const bool ok = backend().send(number, *frame, FrameUse::Write)
        ? acknowledged(number, ReplyPattern::acknowledgement(0, code, value))
        : failSend(number, FrameUse::Write);
    logOutcome("WriteThroughDisplay", code, number, ok, m_app.LastErrorText);
    return ok;
}

bool CommandExchange::ReadValue(std::uint8_t target, CommandCode code, std::uint8_t& value)
{
    // Worked: target 42 reads from 42; target 0, 101 or 133 reads from Monitor ID 1.
    std::uint8_t id = target & 0x7F;
    if (id == 0 || target > kMaxMonitorId)
        id = 1;
    if (!EnsureLinkReady(id, SerialLink::kModeExchange))
        return false;
    const std::optional<ReadFrame> frame = makeReadFrame(id, code);
    if (!frame)
        return false;
    m_app.LastTargetId = id;
    ExchangeBackend& link = backend();
    bool ok = false;
    if (!link.send(id, *frame, FrameUse::Read)) {
        ok = failSend(id, FrameUse::Read);
    } else {
        ReplyReader reader(link, id);
        const std::span<const std::uint8_t> reply
            = reader.next(ReplyPattern::read(id, code), link.replyDeadline());
        if (!reply.empty())
            value = reply[frame::kValueOffset];
        ok = !reply.empty() || fail(link.readFailure());
    }
    logOutcome("ReadValue", code, id, ok, m_app.LastErrorText);
    return ok;
}

std::optional<std::uint8_t> CommandExchange::ReadAllDisplays(CommandCode code, std::span<std::uint8_t> ids,
    std::span<std::uint8_t> values, int maxCount, int valueLength)
{
    if (!EnsureLinkReady(0, SerialLink::kModeExchange))
        return std::nullopt;
    const std::optional<ReadFrame> frame = makeReadFrame(0, code);
    if (!frame || valueLength < 1)
        return std::nullopt;
    const std::size_t n = std::size_t(valueLength);
    // Never more replies than the arrays hold.
    const std::size_t capacity
        = std::min({ids.size(), std::size_t(std::max(maxCount, 0)), values.size() / n});
    const ReplyPattern pattern = ReplyPattern::readFromAll(code, n);

    ExchangeBackend& link = backend();
    std::size_t count = 0;
    const auto take = [&](std::span<const std::uint8_t> reply, std::uint8_t id) {
        ids[count] = id;
        std::copy_n(reply.begin() + frame::kValueOffset, n, values.begin() + std::ptrdiff_t(count * n));
        ++count;
    };
    if (link.repliesPerDisplay()) {
        // Each display answers on its own connection; one that does not is not listed.
        const int displays = std::min(m_app.WallColumns * m_app.WallRows, int(kMaxMonitorId));
        // Every connection is asked before any is read, so the displays work on their answers at
        // the same time.
        for (int number = 1; number <= displays; ++number)
            link.send(number, *frame, FrameUse::Read);
        // If n is larger than one reply can carry, the loop never runs and the count is 0.
        for (int number = 1; number <= displays && count < capacity && n <= link.maxValueLength(); ++number) {
            ReplyReader reader(link, number);
            const std::span<const std::uint8_t> reply = reader.next(pattern, link.replyDeadline());
            if (!reply.empty())
                take(reply, std::uint8_t(number));
        }
    } else {
        if (!link.send(1, *frame, FrameUse::Read))
            return std::nullopt;
        // The replies follow one another in chain order; the collection ends when the next one
        // does not come within its deadline.
        ReplyReader reader(link, 1);
        while (count < capacity && n <= link.maxValueLength()) {
            const std::span<const std::uint8_t> reply = reader.next(pattern, link.replyDeadline());
            if (reply.empty())
                break;
            // In a chain, the answering display names itself in the reply's Monitor ID byte.
            take(reply, reply[frame::kMonitorIdOffset]);
            // Only the first PJD reply is taken.
            if (code == kPjd)
                break;
        }
    }
    qCDebug(lcLink).noquote() << "ReadAllDisplays" << QString::fromStdString(code.text()) << count
                              << "replies";
    return static_cast<std::uint8_t>(count);
}

bool CommandExchange::WriteValueRetry(std::uint8_t target, CommandCode code, std::uint8_t value, int attempts)
{
    const ErrorBoxesOff quiet(m_app);
    int made = 0;
    // Worked: with attempts 3 and every write failing, the result is write, pause, write, pause,
    // write, pause, then false. With attempts 0 or below there is still exactly one write.
    for (;;) {
        if (WriteValue(target, code, value))
            return true;
        m_app.services.waiter->pause(kPauseBetweenAttemptsMs);
        if (++made >= attempts)
            return false;
    }
}

bool CommandExchange::SendRaw(std::span<const std::uint8_t> bytes)
{
    // A frame too short to name a display names all of them.
    const std::uint8_t id = bytes.size() > frame::kMonitorIdOffset ? bytes[frame::kMonitorIdOffset] : 0;
    // The raw open mode applies here, and nothing is awaited: the result only says whether the
    // frame left.
    if (!EnsureLinkReady(id, SerialLink::kModeRaw))
        return false;
    return backend().send(id, bytes, FrameUse::Raw);
}

} // namespace ordalis
