/*
 * Builds the display status table from read-to-all exchanges without any window. detectStep finds
 * the displays with POW and rebuilds the rows with ID, power, serial and model. Each cycle,
 * powerStep re-reads power, readingStep fills one column per step from kReadings, and
 * backlightStep joins BSL and BSH for model row 0. Every read reuses m_ids and m_values, so each
 * step copies what it needs before the next read; rowsOfReplies maps replies back to rows by
 * Monitor ID.
 */
#include "rules/display_status_reader.h"

#include "app/ctavrin_app.h"
#include "link/command_exchange.h"
#include "platform/waiter.h"
#include "protocol/page_commands.h"
#include "protocol/printable_text.h"
#include "protocol/value_names.h"

#include <QChar>

namespace ordalis {

namespace {

constexpr int kIdColumn = 0;
constexpr int kSerialColumn = 1;
constexpr int kModelColumn = 2;
constexpr int kPowerColumn = 3;
constexpr int kFirstReadingColumn = 4; // "--" from here ...
constexpr int kLastReadingColumn = 12; // ... to here for a display that is off
// The byte length of a SER or MNA value, and also the room reserved per display in m_values.
constexpr int kTextLength = 13;

constexpr CommandCode kPow("POW");
constexpr CommandCode kSer("SER");
constexpr CommandCode kMna("MNA");
constexpr CommandCode kBsl("BSL");
constexpr CommandCode kBsh("BSH");

// U+2103, the single degree-Celsius character appended to temperatures.
const QChar kDegreesCelsius(0x2103);

// Least significant byte first, needing four bytes: {0x5A, 0x01, 0, 0} is 346.
std::int32_t littleEndian32(std::span<const std::uint8_t> bytes)
{
    return static_cast<std::int32_t>(std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8
        | std::uint32_t(bytes[2]) << 16 | std::uint32_t(bytes[3]) << 24);
}

// 125 minutes give "2H5M"; the minutes are not padded.
QString hoursAndMinutes(std::int32_t minutes)
{
    return QStringLiteral("%1H%2M").arg(minutes / 60).arg(minutes % 60);
}

using CellText = QString (*)(std::span<const std::uint8_t> bytes, int modelRow);

// These adapters give every cell function the one signature kReadings stores, dropping the model
// row where it is unused.
QString division(std::span<const std::uint8_t> b, int)
{
    return DisplayStatusReader::divisionCell(b[0]);
}
QString input(std::span<const std::uint8_t> b, int modelRow)
{
    return DisplayStatusReader::inputCell(b[0], modelRow);
}
QString temperature(std::span<const std::uint8_t> b, int)
{
    return DisplayStatusReader::temperatureCell(b[0]);
}
QString fan(std::span<const std::uint8_t> b, int)
{
    return DisplayStatusReader::fanCell(b[0]);
}
QString error(std::span<const std::uint8_t> b, int)
{
    return DisplayStatusReader::errorCell(b);
}
QString maxTemperature(std::span<const std::uint8_t> b, int)
{
    return DisplayStatusReader::maxTemperatureCell(b);
}
QString hours(std::span<const std::uint8_t> b, int)
{
    return DisplayStatusReader::hoursCell(b);
}

// The readings of steps 2 to 10, one read to all each; the value lengths are the protocol's.
struct Reading
{
    int step;
    CommandCode code;
    int column;
    CellText text;
};
// readingStep indexes this table by step minus 2, so the steps must stay consecutive from 2.
// Columns run 4 to 12 in step order, and the two fan readings and the two time readings share one
// cell function each.
constexpr std::array<Reading, 9> kReadings {{
    {2, "DIV", 4, &division},
    {3, "MIN", 5, &input},
    {4, "RTT", 6, &temperature},
    {5, "RSF", 7, &fan},
    {6, "RS2", 8, &fan},
    {7, "ERR", 9, &error},
    {8, "LMT", 10, &maxTemperature},
    {9, "OTT", 11, &hours},
    {10, "OTS", 12, &hours},
}};

// The column of "BL Sensor" exists for "Display Model" row 0 only, and so does its step.
constexpr std::array<DisplayStatusReader::Column, DisplayStatusReader::kMaxColumns> kColumns {{
    {"ID", 30},
    {"SN", 120},
    {"Model Name", 120},
    {"Power", 50},
    {"Div.XY", 50},
    {"Input", 60},
    {"Temp.", 50},
    {"Fan 1", 70},
    {"Fan 2", 70},
    {"Err. Code", 70},
    {"Max. Temp.", 110},
    {"Total Time", 90},
    {"Oper. Time", 90},
    {"BL Sensor", 70},
}};

// The backlight entry sits at step 11, which is lastStep() only for model row 0. For other rows
// afterReading returns to step 1 after step 10, so this entry is not reached.
constexpr std::array<Step<DisplayStatusReader>, 4> kSteps {{
    {0, "detect", &DisplayStatusReader::detectStep},
    {1, "POW", &DisplayStatusReader::powerStep},
    {2, "readings", &DisplayStatusReader::readingStep},
    {DisplayStatusReader::kBacklightColumn - 2, "BSL", &DisplayStatusReader::backlightStep},
}};

} // namespace

const std::array<DisplayStatusReader::Column, DisplayStatusReader::kMaxColumns>&
DisplayStatusReader::columns()
{
    return kColumns;
}

QStringList DisplayStatusReader::headings(int modelRow)
{
    QStringList texts;
    // Model row 0 gets all 14 headings; other rows get the first 13, leaving out "BL Sensor".
    for (int i = 0; i < columnCount(modelRow); ++i)
        texts.append(QString::fromLatin1(kColumns[std::size_t(i)].heading));
    return texts;
}

QString DisplayStatusReader::textCell(std::span<const std::uint8_t> bytes)
{
    std::size_t length = 0;
    // Stops at the first byte of value 32 or less, or after 13 bytes: "AB12 X" gives "AB12". Bytes
    // above 126 are kept for printableBytes to escape.
    while (length < bytes.size() && length < std::size_t(kTextLength) && bytes[length] > 32)
        ++length;
    return QString::fromStdString(printableBytes(bytes.first(length)));
}

QString DisplayStatusReader::powerCell(std::uint8_t value)
{
    return value != 0 ? QStringLiteral("On") : QStringLiteral("Off");
}

QString DisplayStatusReader::divisionCell(std::uint8_t value)
{
    // High nibble first: 0x23 gives "(2,3)".
    return QStringLiteral("(%1,%2)").arg(value >> 4).arg(value & 0x0F);
}

QString DisplayStatusReader::inputCell(std::uint8_t value, int modelRow)
{
    const std::string_view name = InputSourceName(value, modelRow);
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

// The displays report temperatures as signed bytes: 0xFB is -5.
QString DisplayStatusReader::temperatureCell(std::uint8_t value)
{
    return QString::number(static_cast<std::int8_t>(value)) + kDegreesCelsius;
}

QString DisplayStatusReader::fanCell(std::uint8_t value)
{
    // The byte counts units of 30 rpm: 100 gives "3000rpm".
    return QStringLiteral("%1rpm").arg(value * 30);
}

QString DisplayStatusReader::errorCell(std::span<const std::uint8_t> bytes)
{
    // Two bytes, low first, as four lower-case hex digits: {0x34, 0x12} gives "0x1234".
    return QString::asprintf("0x%04x", bytes[0] + 256 * bytes[1]);
}

QString DisplayStatusReader::maxTemperatureCell(std::span<const std::uint8_t> bytes)
{
    // Byte 0 is the temperature and bytes 4 to 7 hold the minutes, so eight bytes are needed: 0x2D
    // with minutes 90 gives "45℃(1H30M)".
    return temperatureCell(bytes[0]) + QLatin1Char('(') + hoursAndMinutes(littleEndian32(bytes.subspan(4, 4)))
        + QLatin1Char(')');
}

QString DisplayStatusReader::hoursCell(std::span<const std::uint8_t> bytes)
{
    return hoursAndMinutes(littleEndian32(bytes.first(4)));
}

DisplayStatusReader::DisplayStatusReader(CTavrinApp& app)
    : m_app(app), m_modelRow(app.settings.DisplayModel.current), m_values(kMaxDisplays * kTextLength)
{
}

void DisplayStatusReader::setStatus(const QString& text)
{
    m_status = text;
    if (statusChanged)
        statusChanged(text);
}

std::optional<std::uint8_t> DisplayStatusReader::readAll(CommandCode code, int maxCount)
{
    // Callers read reply j's Monitor ID from m_ids[j] and its value from m_values at j times the
    // value length. Every readAll passes the same two buffers, so callers copy what they need
    // before the next read.
    const std::optional<std::uint8_t> count = CommandExchange(m_app).ReadAllDisplays(
        code, m_ids, m_values, maxCount, int(replyValueLength(code)));
    // A count above the lists' length is no answer either.
    if (count && *count > kMaxDisplays)
        return std::nullopt;
    return count;
}

StepResult DisplayStatusReader::runStep()
{
    return ordalis::runStep(StepTable<DisplayStatusReader>(kSteps), m_step, *this, kBetweenReadingsMs);
}

bool DisplayStatusReader::detect()
{
    m_step = 0;
    runStep();
    return m_found > 0;
}

int DisplayStatusReader::readStep()
{
    return runStep().periodMs;
}

StepResult DisplayStatusReader::detectStep(DisplayStatusReader& reader, int)
{
    reader.setStatus(QStringLiteral("Device searching...please wait"));
    const int n = reader.readAll(kPow, kMaxDisplays).value_or(0);
    reader.m_found = n;
    reader.setStatus(QStringLiteral("Available display list: (%1 devices are found)").arg(n));
    // The rows are cleared before an empty result returns, so no display from an earlier detection
    // stays listed.
    reader.m_rows.clear();
    reader.m_rowIds.clear();
    reader.m_missed.clear();
    if (n == 0)
        return {kStartPeriodMs, StepPhase::Continue, 1};

    reader.m_powered.clear();
    reader.m_rows.resize(std::size_t(n));
    // Rows follow reply order. The power byte is copied out of m_values here because the SER read
    // below overwrites it.
    for (int i = 0; i < n; ++i) {
        Row& row = reader.m_rows[std::size_t(i)];
        reader.m_rowIds.push_back(reader.m_ids[std::size_t(i)]);
        row[kIdColumn] = QString::number(reader.m_ids[std::size_t(i)]);
        row[kPowerColumn] = powerCell(reader.m_values[std::size_t(i)]);
        if (reader.m_values[std::size_t(i)] != 0)
            reader.m_powered.push_back(std::uint8_t(i));
    }
    if (!reader.m_powered.empty()) {
        Waiter& waiter = *reader.m_app.services.waiter;
        const int count = int(reader.m_powered.size());
        const auto text = [](std::span<const std::uint8_t> bytes) { return textCell(bytes); };
        waiter.pause(kPauseBetweenReadsMs);
        const std::optional<std::uint8_t> serials = reader.readAll(kSer, count);
        reader.fillPowered(kSerialColumn, serials, kTextLength, text);
        // MNA is asked only after SER got through; otherwise every powered display's model cell is
        // recorded as missed without a read.
        if (serials) {
            waiter.pause(kPauseBetweenReadsMs);
            reader.fillPowered(kModelColumn, reader.readAll(kMna, count), kTextLength, text);
        } else {
            reader.fillPowered(kModelColumn, std::nullopt, kTextLength, text);
        }
    }
    return {kStartPeriodMs, StepPhase::Continue, 1};
}

std::vector<int> DisplayStatusReader::rowsOfReplies(int count, std::span<const std::uint8_t> among) const
{
    // Each row takes at most one reply, so displays sharing a Monitor ID get replies in row order.
    // For example, rows with IDs 1, 1, 2 and replies from 1, 2, 1 give rows 0, 2, 1. A reply whose
    // ID has no free row gets -1.
    std::vector<bool> taken(among.size(), false);
    std::vector<int> rows;
    for (int j = 0; j < count; ++j) {
        int row = -1;
        for (std::size_t k = 0; k < among.size() && row < 0; ++k) {
            const std::size_t candidate = among[k];
            if (!taken[k] && candidate < m_rowIds.size() && m_rowIds[candidate] == m_ids[std::size_t(j)]) {
                taken[k] = true;
                row = int(candidate);
            }
        }
        rows.push_back(row);
    }
    return rows;
}

void DisplayStatusReader::miss(std::size_t row, int column)
{
    m_rows[row][std::size_t(column)].clear();
    m_missed.push_back({m_rowIds[row], column});
}

void DisplayStatusReader::fillPowered(int column, std::optional<std::uint8_t> result, int valueLength,
    const std::function<QString(std::span<const std::uint8_t>)>& text)
{
    // A failed read gives a count of 0, so every powered display gets a missed cell for this
    // column.
    const std::vector<int> rows = rowsOfReplies(result.value_or(0), m_powered);
    std::vector<bool> filled(m_rows.size(), false);
    for (std::size_t j = 0; j < rows.size(); ++j) {
        if (rows[j] < 0)
            continue;
        // Reply j's value starts at j times the value length in m_values, whichever row it belongs
        // to.
        const std::span<const std::uint8_t> bytes(
            m_values.data() + j * std::size_t(valueLength), std::size_t(valueLength));
        m_rows[std::size_t(rows[j])][std::size_t(column)] = text(bytes);
        filled[std::size_t(rows[j])] = true;
    }
    for (const std::uint8_t row : m_powered) {
        if (row < m_rows.size() && !filled[row])
            miss(row, column);
    }
}

bool DisplayStatusReader::readPower()
{
    const std::optional<std::uint8_t> n = readAll(kPow, m_found);
    // On failure the rows, the powered list and the missed readings keep their last values.
    if (!n)
        return false;
    m_missed.clear();
    std::vector<std::uint8_t> all(m_rows.size());
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = std::uint8_t(i);
    const std::vector<int> rows = rowsOfReplies(*n, all);
    std::vector<int> power(m_rows.size(), -1);
    for (std::size_t j = 0; j < rows.size(); ++j) {
        if (rows[j] >= 0)
            power[std::size_t(rows[j])] = m_values[j];
    }
    m_powered.clear();
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        Row& row = m_rows[i];
        // A display found at detection that sends no POW reply now has its power cell and every
        // later cell, backlight included, cleared. One missed power reading is recorded for it.
        if (power[i] < 0) {
            // Not heard from: nothing of it is shown as current.
            for (int column = kPowerColumn; column < kMaxColumns; ++column)
                row[std::size_t(column)].clear();
            m_missed.push_back({m_rowIds[i], kPowerColumn});
            continue;
        }
        row[kPowerColumn] = powerCell(std::uint8_t(power[i]));
        // A display that is off shows "--" in reading columns 4 to 12. It is left out of the
        // powered list, so the readings of this cycle do not ask it.
        if (power[i] != 0) {
            m_powered.push_back(std::uint8_t(i));
        } else {
            for (int column = kFirstReadingColumn; column <= kLastReadingColumn; ++column)
                row[std::size_t(column)] = QStringLiteral("--");
        }
    }
    return true;
}

StepResult DisplayStatusReader::powerStep(DisplayStatusReader& reader, int step)
{
    // A failed link, or every display being off, keeps the step at power, to retry after 10 s or 5
    // s.
    if (!reader.readPower())
        return {kRestMs, StepPhase::Continue, step};
    if (reader.m_powered.empty())
        return {kNobodyOnMs, StepPhase::Continue, step};
    return reader.afterReading(step);
}

StepResult DisplayStatusReader::readingStep(DisplayStatusReader& reader, int step)
{
    // Steps 2 to 10 map to kReadings entries 0 to 8. Each reading asks only for as many replies as
    // there are powered displays.
    const Reading& reading = kReadings[std::size_t(step - kReadings.front().step)];
    const int valueLength = int(replyValueLength(reading.code));
    reader.fillPowered(reading.column, reader.readAll(reading.code, int(reader.m_powered.size())),
        valueLength,
        [&](std::span<const std::uint8_t> bytes) { return reading.text(bytes, reader.m_modelRow); });
    return reader.afterReading(step);
}

void DisplayStatusReader::readBacklight()
{
    const int count = int(m_powered.size());
    // The low byte of each display, by row, then the high byte beside it.
    std::vector<int> low(m_rows.size(), -1);
    // The low bytes are copied into low before BSH is read, because that read reuses m_values.
    const std::optional<std::uint8_t> lows = readAll(kBsl, count);
    std::optional<std::uint8_t> highs;
    // BSH is read only when BSL got through; otherwise highs stays empty and every powered display
    // is missed.
    if (lows) {
        const std::vector<int> rows = rowsOfReplies(*lows, m_powered);
        for (std::size_t j = 0; j < rows.size(); ++j) {
            if (rows[j] >= 0)
                low[std::size_t(rows[j])] = m_values[j];
        }
        m_app.services.waiter->pause(kPauseBeforeHighByteMs);
        highs = readAll(kBsh, count);
    }
    const std::vector<int> rows = rowsOfReplies(highs.value_or(0), m_powered);
    std::vector<int> high(m_rows.size(), -1);
    for (std::size_t j = 0; j < rows.size(); ++j) {
        if (rows[j] >= 0)
            high[std::size_t(rows[j])] = m_values[j];
    }
    for (const std::uint8_t row : m_powered) {
        if (row >= m_rows.size())
            continue;
        // Both halves are needed: low 0x2C and high 0x01 give 300.
        if (low[row] >= 0 && high[row] >= 0)
            m_rows[row][kBacklightColumn] = QString::number(high[row] * 256 + low[row]);
        else
            miss(row, kBacklightColumn);
    }
}

StepResult DisplayStatusReader::backlightStep(DisplayStatusReader& reader, int step)
{
    reader.readBacklight();
    return reader.afterReading(step);
}

StepResult DisplayStatusReader::afterReading(int step) const
{
    // A cycle ends with a rest before the next power reading.
    if (step >= lastStep())
        return {kRestMs, StepPhase::Continue, 1};
    // Until lastStep() the next reading follows after 50 ms. lastStep() is 11 for model row 0,
    // with the backlight step, and 10 otherwise.
    return {kBetweenReadingsMs, StepPhase::Continue, step + 1};
}

} // namespace ordalis
