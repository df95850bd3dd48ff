/*
 * Runs a value page's step and Refresh logic over the application's settings and ValueCache,
 * driven by the ValuePage tables. A step goes through refusal, nextValue, write, store, followUp,
 * UpdateStepArrows and pause, in that order. A refusal sends nothing, and nothing is cached unless
 * the write succeeds. RefreshValues walks the page's RefreshRead list in table order and stops at
 * the first failed read. Reads that store into ProjectId or Rs232Version change the codes and
 * conditions of the reads after them. The UI hears of changes only through the optional callbacks,
 * each tested before use, and every wait goes through pause.
 */
#include "rules/value_page_rules.h"

#include "app/ctavrin_app.h"
#include "app/project_id.h"
#include "link/command_exchange.h"
#include "platform/prompts.h"
#include "platform/waiter.h"
#include "protocol/packed_nibbles.h"
#include "protocol/value_names.h"

#include <algorithm>
#include <array>

namespace ordalis {

namespace {

constexpr char kNotNowText[] = "Can not be set now!";
// A cached mainInput with neither of these bits set makes every PictureInput row refuse with "Can
// not be set now!".
constexpr std::uint8_t kPictureInputBits = 0x60;
constexpr int kCalibrationVersion = 12;
constexpr int kFineDelayVersion = 3;
constexpr int kWholeDelayVersion = 2; // what a Refresh sets outside the Kelvin family
constexpr int kReReadsColourOnCot = 20; // the "Project ID" whose COT change moves the gains
constexpr int kLargestWholeDelay = 25; // above it the next whole delay is 30
constexpr int kWholeDelayAfterJump = 30;
constexpr int kLargestFineDelay = 600; // 30.00 s in 0.05 s steps
// A fine delay is held as POD × 20 + POE, so the largest fine value of 600 is POD 30 with POE 0.
constexpr int kFineStepsPerPod = 20;
constexpr int kLargestKelvinStep = 64;
// These neutral bytes are written into all three gains and all three offsets when a Kelvin colour
// temperature step is taken outside Multi calibration.
constexpr std::uint8_t kNeutralGain = 128;
constexpr std::uint8_t kNeutralOffset = 50;

constexpr CommandCode kCct("CCT");
constexpr CommandCode kCot("COT");
constexpr CommandCode kPod("POD");
constexpr CommandCode kPoe("POE");

// Rows 0 and 1 of "Display Model" get the smaller sharpness and gain ranges.
bool firstModels(int modelRow)
{
    return modelRow == 0 || modelRow == 1;
}

// Calibration "Multi" moves between four points ("5000", "6500", "7500", "9300"); an increase
// from 43 or above gives the last, a decrease from 18 or below gives 0 ("3200").
constexpr std::array<int, 4> kMultiPoints {18, 33, 43, 61};

// Increase searches only the first three points; when none exceeds the value, the end() - 1 result
// is 61. So 20 gives 33 and 50 gives 61. Decrease skips 61 and searches downwards: 40 gives 33, 62
// gives 43, and 10 gives 0.
int multiPoint(int value, StepButton button)
{
    if (button == StepButton::Increase)
        return *std::find_if(kMultiPoints.begin(), kMultiPoints.end() - 1, [&](int p) { return value < p; });
    const auto below
        = std::find_if(kMultiPoints.rbegin() + 1, kMultiPoints.rend(), [&](int p) { return value > p; });
    return below == kMultiPoints.rend() ? 0 : *below;
}

// The COT cycle "User" -> "5000" -> "6500" -> "7500" -> "9300" -> "User"; any other code gives 2.
int nextCot(int code, StepButton button)
{
    // The codes are held in cycle order and stepping wraps by modulo. Decrease from code 0 (index
    // 0) gives index 4, which is code 2. Increase from code 2 gives code 0.
    constexpr std::array<int, 5> kCycle {0, 6, 1, 7, 2};
    const auto at = std::find(kCycle.begin(), kCycle.end(), code);
    if (at == kCycle.end())
        return 2;
    const std::size_t i = std::size_t(at - kCycle.begin());
    const std::size_t n = kCycle.size();
    return kCycle[button == StepButton::Increase ? (i + 1) % n : (i + n - 1) % n];
}

// Codes 3, 4 and 9 have words although nextCot never produces them. Any code without a case, 2
// included, reads "9300".
QString cotWord(int code)
{
    switch (code) {
    case 0:
        return QStringLiteral("User");
    case 1:
        return QStringLiteral("6500");
    case 3:
        return QStringLiteral("3200");
    case 4:
        return QStringLiteral("5400");
    case 6:
        return QStringLiteral("5000");
    case 7:
        return QStringLiteral("7500");
    case 9:
        return QStringLiteral("9600");
    default:
        return QStringLiteral("9300");
    }
}

// Increase saturates at maximum. Decrease stops at minimum, and a value already below minimum is
// left as it is rather than raised.
int clampStep(int value, StepButton button, int minimum, int maximum)
{
    if (button == StepButton::Increase)
        return std::min(value + 1, maximum);
    return value > minimum ? value - 1 : value;
}

// Cycles over 0..top: Increase from top gives 0, and Decrease from 0 gives top. A value already
// above top also gives 0 on Increase.
int wrapStep(int value, StepButton button, int top)
{
    if (button == StepButton::Increase)
        return value + 1 > top ? 0 : value + 1;
    return value == 0 ? top : value - 1;
}

// Pairs a read code with the ValueCache member it fills, so the re-read loops need no switch per
// code.
struct ReRead
{
    CommandCode code;
    CachedValue member;
};
constexpr ReRead kPictureReReads[] = {{"BRL", &ValueCache::brightness}, {"CON", &ValueCache::contrast},
    {"SHA", &ValueCache::sharpness}, {"SAT", &ValueCache::saturation}, {"HUE", &ValueCache::hue},
    {"GAC", &ValueCache::gamma}, {"VWM", &ValueCache::calibrationMode}};
constexpr ReRead kGainReReads[]
    = {{"USR", &ValueCache::gainR}, {"USG", &ValueCache::gainG}, {"USB", &ValueCache::gainB},
        {"UOR", &ValueCache::offsetR}, {"UOG", &ValueCache::offsetG}, {"UOB", &ValueCache::offsetB}};
// Bits of the ReReadColour mask: backlight (BRI), the Kelvin value (CCT), and the six gains and
// offsets.
constexpr int kReReadBacklight = 1 << 0;
constexpr int kReReadKelvin = 1 << 1;
constexpr int kReReadGains = 1 << 2;

} // namespace

ValuePageRules::ValuePageRules(CTavrinApp& app, const ValuePage& page) : m_app(app), m_page(page)
{
}

int ValuePageRules::projectId() const
{
    return m_app.settings.ProjectId.current;
}

int ValuePageRules::version() const
{
    return m_app.settings.Rs232Version.current;
}

int ValuePageRules::modelRow() const
{
    return m_app.settings.DisplayModel.current;
}

int ValuePageRules::cached(const ValueRow& row) const
{
    // A row without a cached member reads the 16-bit power-on delay instead.
    return row.cached ? int(m_app.valueCache.*row.cached) : int(m_app.valueCache.powerOnDelay);
}

QString ValuePageRules::label(const ValueRow& row) const
{
    // A null label marks the signal option row, whose label follows "Display Model".
    return QString::fromLatin1(row.label ? row.label : signalOption(modelRow()).label);
}

QString ValuePageRules::text(const ValueRow& row) const
{
    const int value = cached(row);
    switch (row.form) {
    case Form::Decimal:
        break;
    case Form::Scheme: {
        static constexpr std::array<const char*, 5> kSchemes {"User", "Sport", "Game", "Cinema", "Vivid"};
        return QString::fromLatin1(value < int(kSchemes.size()) ? kSchemes[std::size_t(value)] : " ");
    }
    case Form::Gamma:
        return value == 0 ? QStringLiteral("Off") : QStringLiteral("2.2");
    case Form::Calibration:
        return value == 1 ? QStringLiteral("Multi") : QStringLiteral("Single");
    case Form::ColourTemperature:
        // In the Kelvin family the cached step becomes Kelvin as (value + 32) × 100: step 0 shows
        // 3200 and step 33 shows 6500.
        return UsesKelvinColorTemp(projectId()) ? QString::number((value + 32) * 100) : cotWord(value);
    case Form::Gain:
        // Byte 0 shows as 128; the offset case below shifts the other way, so byte 50 shows as 0.
        return QString::number(value + kNeutralGain);
    case Form::Offset:
        return QString::number(value - kNeutralOffset);
    case Form::NoYes:
        return value == 0 ? QStringLiteral("No") : QStringLiteral("Yes");
    case Form::PowerOnDelay:
        // With fine delay the cached count is in 0.05 s steps, so 600 shows as "30.00". Older
        // versions fall through to the plain number.
        if (version() >= kFineDelayVersion)
            return QString::asprintf("%0.2f", value * 0.05);
        break;
    case Form::SignalOption: {
        const SignalOption& option = signalOption(modelRow());
        // Values past top show otherWord, which also keeps the index inside words.
        const char* word = value <= option.top ? option.words[std::size_t(value)] : option.otherWord;
        return QString::fromLatin1(word);
    }
    }
    return QString::number(value);
}

const ValueRow* ValuePageRules::rowLabelled(const QString& wanted) const
{
    for (const ValueRow& row : m_page.rows) {
        // The match is against the displayed label, so the signal option row answers to whichever
        // label the current model gives it.
        if (label(row).compare(wanted, Qt::CaseInsensitive) == 0)
            return &row;
    }
    return nullptr;
}

ValuePageRules::Refusal ValuePageRules::refusal(const ValueRow& row, bool forArrows) const
{
    const ValueCache& cache = m_app.valueCache;
    const bool videoWallRow
        = std::find(std::begin(row.guards), std::end(row.guards), Guard::VideoWallOn) != std::end(row.guards);
    // Guards are checked in table order and the first failing one decides. A row with {Extended,
    // GammaOn} therefore reports NotAvailable before NotNow.
    for (const Guard guard : row.guards) {
        switch (guard) {
        case Guard::None:
            break;
        case Guard::Extended:
            // The arrows of the video wall's own rows follow the switch alone: outside the family
            // UpdateStepArrows has set it to 0 already.
            if (!IsExtendedProject(projectId()) && !(forArrows && videoWallRow))
                return Refusal::NotAvailable;
            break;
        case Guard::PictureInput:
            if ((cache.mainInput & kPictureInputBits) == 0)
                return Refusal::NotNow;
            break;
        case Guard::GammaChangeable:
            // Gamma is refused only while COT code 0 ("User") is cached outside the Kelvin family.
            if (cache.colourTemperature == 0 && !UsesKelvinColorTemp(projectId()))
                return Refusal::NotNow;
            break;
        case Guard::GammaOn:
            if (cache.gamma == 0)
                return Refusal::NotNow;
            break;
        case Guard::GammaOnVersion12:
            if (cache.gamma == 0 || version() < kCalibrationVersion)
                return Refusal::NotNow;
            break;
        case Guard::VideoWallOn:
            if (cache.videoWall != 1)
                return Refusal::NotNow;
            break;
        }
    }
    return Refusal::None;
}

bool ValuePageRules::available(const ValueRow& row) const
{
    // Passes forArrows, so on video wall rows the arrows follow the VideoWallOn check alone.
    return refusal(row, true) == Refusal::None;
}

int ValuePageRules::nextValue(const ValueRow& row, StepButton button) const
{
    const int value = cached(row);
    const ValueCache& cache = m_app.valueCache;
    switch (row.next) {
    case NextRule::Clamp:
        return clampStep(value, button, row.minimum, row.maximum);
    case NextRule::Wrap:
        return wrapStep(value, button, row.maximum);
    case NextRule::Sharpness:
        // Rows 0 and 1 cap sharpness at 10 and gains at 128, whatever the table's maximum says.
        return clampStep(value, button, 0, firstModels(modelRow()) ? 10 : 24);
    case NextRule::Gain:
        return clampStep(value, button, 0, firstModels(modelRow()) ? 128 : 255);
    case NextRule::Toggle:
        // Ignores the button: either arrow flips between 0 and 1.
        return value == 0 ? 1 : 0;
    case NextRule::ColourTemperature:
        if (!UsesKelvinColorTemp(projectId()))
            return nextCot(value, button);
        // In Multi calibration only the four points are reachable. Otherwise each press moves one
        // Kelvin step, up to 64.
        if (cache.calibrationMode == 1)
            return multiPoint(value, button);
        return clampStep(value, button, 0, kLargestKelvinStep);
    case NextRule::PowerOnDelay:
        if (version() >= kFineDelayVersion)
            return clampStep(value, button, 0, kLargestFineDelay);
        // Whole delays jump from 25 to 30, and Increase at 30 gives 30 again by the same jump.
        // Decrease moves 30 to 29.
        if (button == StepButton::Increase)
            return value + 1 > kLargestWholeDelay ? kWholeDelayAfterJump : value + 1;
        return value > 0 ? value - 1 : 0;
    case NextRule::SignalOption:
        return wrapStep(value, button, signalOption(modelRow()).top);
    case NextRule::DivisionX:
        // Division is capped by the cached matrix size, so with matrix X at 3, division X stops at
        // 3.
        return clampStep(value, button, row.minimum, cache.matrixX);
    case NextRule::DivisionY:
        return clampStep(value, button, row.minimum, cache.matrixY);
    }
    return value;
}

bool ValuePageRules::write(const ValueRow& row, int value)
{
    const std::uint8_t target = m_app.settings.CommandTarget.current;
    const ValueCache& cache = m_app.valueCache;
    // Every write goes to the "Command Target" setting and reports through statusChanged, so the
    // status line shows "Processing" and then the outcome.
    const auto send = [&](CommandCode code, int byte) {
        return SendWithStatus(m_app, target, code, std::uint8_t(byte), statusChanged);
    };
    // Matrix and division each send both coordinates in one byte. The edited coordinate is packed
    // together with the other one taken from the cache.
    const auto packed = [](int x, int y) { return PackedNibbles {std::uint8_t(x), std::uint8_t(y)}.pack(); };
    switch (row.write) {
    case WriteRule::Plain:
        break;
    case WriteRule::ColourTemperature:
        return send(UsesKelvinColorTemp(projectId()) ? kCct : kCot, value);
    case WriteRule::PowerOnDelay:
        if (version() < kFineDelayVersion)
            return send(kPod, value & 0xFF);
        // A fine delay goes out as two writes: whole units to POD, then the remainder to POE. For
        // 437, POD gets 21 and POE gets 17. The && skips POE when POD fails.
        return send(kPod, value / kFineStepsPerPod) && send(kPoe, value % kFineStepsPerPod);
    case WriteRule::SignalOption:
        return send(signalOption(modelRow()).code, value);
    case WriteRule::MatrixX:
        return send(row.code, packed(value, cache.matrixY));
    case WriteRule::MatrixY:
        return send(row.code, packed(cache.matrixX, value));
    case WriteRule::DivisionX:
        return send(row.code, packed(value, cache.divisionY));
    case WriteRule::DivisionY:
        return send(row.code, packed(cache.divisionX, value));
    }
    return send(row.code, value);
}

void ValuePageRules::store(const ValueRow& row, int value)
{
    // Mirrors cached(): a row without a member stores into the 16-bit delay. Any other value is
    // truncated to a byte.
    if (row.cached)
        m_app.valueCache.*row.cached = std::uint8_t(value);
    else
        m_app.valueCache.powerOnDelay = std::uint16_t(value);
}

StepOutcome ValuePageRules::step(const ValueRow& row, StepButton button)
{
    switch (refusal(row, false)) {
    case Refusal::None:
        break;
    case Refusal::NotAvailable:
        ShowNotAvailable(m_app);
        return StepOutcome::Refused;
    case Refusal::NotNow:
        if (m_app.services.prompts)
            m_app.services.prompts->message(QString::fromLatin1(kNotNowText), PromptIcon::Stop);
        return StepOutcome::Refused;
    }
    const int next = nextValue(row, button);
    // On failure the cache keeps its old value and no field is redrawn, but the row's pause still
    // runs.
    if (!write(row, next)) {
        pause(row.pauseMs);
        return StepOutcome::Failed;
    }
    // The cache is updated before followUp, because its branches and ShowValues read the new
    // value.
    store(row, next);
    if (fieldChanged)
        fieldChanged(row);
    followUp(row);
    // Gamma and the video wall switch change which rows may move; the follow-ups show everything.
    UpdateStepArrows();
    pause(row.pauseMs);
    return StepOutcome::Done;
}

void ValuePageRules::followUp(const ValueRow& row)
{
    ValueCache& cache = m_app.valueCache;
    switch (row.followUp) {
    case FollowUp::None:
        return;
    case FollowUp::Scheme: {
        // Waits 750 ms, then re-reads the seven picture values and all the colour values. Both
        // sets are read even if the first fails, and the status shows their joint result.
        setStatus(processingLine());
        pause(kSchemeWaitMs);
        const bool picture = ReReadPicture();
        const bool colour = ReReadColour(kReReadBacklight | kReReadKelvin | kReReadGains);
        outcome(picture && colour);
        break;
    }
    case FollowUp::Calibration:
        setStatus(processingLine());
        pause(kCalibrationWaitMs);
        outcome(ReReadColour(kReReadBacklight | kReReadKelvin | kReReadGains));
        break;
    case FollowUp::ColourTemperature:
        if (!UsesKelvinColorTemp(projectId())) {
            // The status line keeps "Command OK!" whatever these reads do.
            if (projectId() == kReReadsColourOnCot) {
                // The results of these six reads are ignored.
                for (const ReRead& read : kGainReReads)
                    readInto(read.code, cache.*read.member);
            }
        } else if (cache.calibrationMode == 1) {
            setStatus(processingLine());
            pause(kCalibrationWaitMs);
            outcome(ReReadColour(kReReadBacklight | kReReadGains));
        } else {
            // Outside Multi calibration, a Kelvin step resets the cached gains and offsets to
            // neutral without reading the display.
            cache.gainR = cache.gainG = cache.gainB = kNeutralGain;
            cache.offsetR = cache.offsetG = cache.offsetB = kNeutralOffset;
        }
        break;
    }
    // Every follow-up other than None ends by redrawing every field and the arrows.
    ShowValues();
}

bool ValuePageRules::readInto(CommandCode code, std::uint8_t& member)
{
    std::uint8_t value = 0;
    // When the read fails the member is left untouched, so the cache keeps its last value.
    if (!CommandExchange(m_app).ReadValue(m_app.settings.CommandTarget.current, code, value))
        return false;
    member = value;
    return true;
}

// The re-reads keep the exchange's message boxes as they stand; a failure does not stop them.
bool ValuePageRules::ReReadPicture()
{
    bool all = true;
    for (const ReRead& read : kPictureReReads)
        all = readInto(read.code, m_app.valueCache.*read.member) && all;
    return all;
}

bool ValuePageRules::ReReadColour(int mask)
{
    ValueCache& cache = m_app.valueCache;
    bool all = true;
    if (mask & kReReadBacklight)
        all = readInto("BRI", cache.backlight) && all;
    if (mask & kReReadKelvin)
        all = readInto(kCct, cache.colourTemperature) && all;
    if (mask & kReReadGains) {
        for (const ReRead& read : kGainReReads)
            all = readInto(read.code, cache.*read.member) && all;
    }
    return all;
}

bool ValuePageRules::refreshRead(const RefreshRead& read)
{
    ValueCache& cache = m_app.valueCache;
    // The version is the Rs232Version read earlier in this same Refresh, so the table's order
    // matters.
    if (read.when == ReadWhen::Version12 && version() < kCalibrationVersion) {
        cache.*read.member = 0;
        return true;
    }
    if (read.when == ReadWhen::KelvinVersion3) {
        if (!UsesKelvinColorTemp(projectId())) {
            // Setting version 2 here makes text and nextValue treat the delay as whole units from
            // now on.
            m_app.settings.Rs232Version.current = kWholeDelayVersion;
            return true;
        }
        // A skipped read counts as success, so the Refresh goes on.
        if (version() < kFineDelayVersion)
            return true;
    }
    CommandCode code = read.code;
    if (read.which == ReadCode::ColourTemperature)
        code = UsesKelvinColorTemp(projectId()) ? kCct : kCot;
    else if (read.which == ReadCode::SignalOption)
        code = signalOption(modelRow()).code;

    std::uint8_t value = 0;
    if (!readInto(code, value))
        return false;
    // Unpacked for every read, but only Matrix and Division use it.
    const PackedNibbles nibbles = PackedNibbles::unpack(value);
    switch (read.store) {
    case Store::Member:
        cache.*read.member = value;
        break;
    case Store::ProjectId:
        m_app.settings.ProjectId.current = value;
        break;
    case Store::Rs232Version:
        m_app.settings.Rs232Version.current = value;
        break;
    case Store::PowerOnDelay:
        cache.powerOnDelay = value;
        break;
    case Store::PowerOnDelayFine:
        // Builds on the POD value stored by the read before: POD 21 followed by POE 17 gives 437.
        cache.powerOnDelay = std::uint16_t(cache.powerOnDelay * kFineStepsPerPod + value);
        break;
    case Store::Matrix:
        cache.matrixX = nibbles.x;
        cache.matrixY = nibbles.y;
        break;
    case Store::Division:
        cache.divisionX = nibbles.x;
        cache.divisionY = nibbles.y;
        break;
    }
    return true;
}

bool ValuePageRules::RefreshValues()
{
    // Held for the whole Refresh and released when RefreshValues returns.
    const ErrorBoxesOff quiet(m_app);
    if (busyChanged)
        busyChanged(true);
    setStatus(processingLine());
    setCaption(m_page.firstCaption);

    bool ok = true;
    // Reads run in table order and stop at the first failure. Values already read stay in the
    // cache.
    for (const RefreshRead& read : m_page.refresh) {
        setCaption(read.captionBefore);
        if (!refreshRead(read)) {
            ok = false;
            break;
        }
        pause(read.pauseAfterMs);
        setCaption(read.captionAfter);
        // Breaking here leaves ok true, so the rest of the table is skipped and the Refresh still
        // counts as a success.
        if (read.endsUnlessExtended && !IsExtendedProject(projectId()))
            break;
    }
    if (ok) {
        setStatus({QStringLiteral("Refresh OK!"), StatusColour::Succeeded});
        setCaption("--Done--");
        ShowValues();
    } else {
        setStatus({m_app.LastErrorText, StatusColour::Failed});
        setCaption("Refresh");
        ShowValues(); // what was read before the failure
    }
    // After success the caption goes from "--Done--" back to "Refresh". After failure it stays
    // "Refresh", since setCaption ignores nullptr.
    setCaption(ok ? "Refresh" : nullptr);
    if (busyChanged)
        busyChanged(false);
    return ok;
}

void ValuePageRules::ShowValues()
{
    if (fieldChanged) {
        for (const ValueRow& row : m_page.rows)
            fieldChanged(row);
    }
    UpdateStepArrows();
}

void ValuePageRules::UpdateStepArrows()
{
    // Forcing the switch to 0 makes every VideoWallOn row refuse until the project is in the
    // extended family.
    if (m_page.clearsVideoWall && !IsExtendedProject(projectId()))
        m_app.valueCache.videoWall = 0;
    if (arrowsChanged)
        arrowsChanged();
}

void ValuePageRules::setStatus(const StatusLine& line)
{
    if (statusChanged)
        statusChanged(line);
}

void ValuePageRules::setCaption(const char* caption)
{
    if (caption && captionChanged)
        captionChanged(QString::fromLatin1(caption));
}

void ValuePageRules::outcome(bool ok)
{
    setStatus(outcomeLine(m_app, ok));
}

void ValuePageRules::pause(int ms)
{
    // Zero or negative waits, or a missing waiter, return at once.
    if (ms > 0 && m_app.services.waiter)
        m_app.services.waiter->pause(ms);
}

} // namespace ordalis
