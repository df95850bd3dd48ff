/*
 * Reads a JSON scenario (wall, displays, faults, timing) into a SimConfig and rejects anything it
 * does not know. Reader validates and writes into a copy of the caller's config, and the caller's
 * config is replaced only when every step succeeds. read() checks the top-level shapes first and
 * sizes the chain from the wall and the display list. Only then does it fill in the displays, and
 * after them the faults and the timing. That order matters because fault position lists are
 * checked against the chain length. Every error names its place as a dotted path such as
 * "displays[2].values.BRI".
 */
#include "sim/scenario_file.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <filesystem>
#include <initializer_list>
#include <system_error>

namespace ordalis::sim {

namespace {

// Each validator returns false after recording one message in error, so the checks can be chained
// with || or &&, and the first failure stops the rest.
class Reader
{
public:
    explicit Reader(SimConfig& config) : m_config(config) { }

    bool read(const QJsonObject& root);
    std::string error;

private:
    // Always returns false, so a caller can write "return fail(...)".
    bool fail(const QString& where, const std::string& what)
    {
        error = where.toStdString() + ": " + what;
        return false;
    }
    // Keys are compared exactly, case included. An object with no keys always passes.
    bool onlyKeys(const QJsonObject& object, const QString& where, std::initializer_list<const char*> keys);
    bool integer(
        const QJsonObject& object, const QString& key, const QString& where, int low, int high, int& out);
    bool boolean(const QJsonObject& object, const QString& key, const QString& where, bool& out);
    bool positions(
        const QJsonObject& object, const QString& key, const QString& where, std::vector<int>& out);
    bool display(const QJsonObject& object, const QString& where, DisplaySetup& setup);
    bool faults(const QJsonObject& object);
    bool timing(const QJsonObject& object);

    SimConfig& m_config;
};

bool Reader::onlyKeys(
    const QJsonObject& object, const QString& where, std::initializer_list<const char*> keys)
{
    for (const QString& key : object.keys()) {
        bool known = false;
        for (const char* k : keys) {
            known = known || key == QLatin1String(k);
        }
        if (!known) {
            return fail(where, "unknown key \"" + key.toStdString() + "\"");
        }
    }
    return true;
}

bool Reader::integer(
    const QJsonObject& object, const QString& key, const QString& where, int low, int high, int& out)
{
    if (!object.contains(key)) {
        return true;
    }
    const QJsonValue v = object.value(key);
    // A value that is not a number is already rejected by isDouble, so the -1e9 default only
    // matters for the range check.
    const double d = v.toDouble(-1e9);
    if (!v.isDouble() || d != double(int(d)) || d < low || d > high) {
        return fail(where + "." + key,
            "not a whole number from " + std::to_string(low) + " to " + std::to_string(high));
    }
    out = int(d);
    return true;
}

bool Reader::boolean(const QJsonObject& object, const QString& key, const QString& where, bool& out)
{
    if (!object.contains(key)) {
        return true;
    }
    if (!object.value(key).isBool()) {
        return fail(where + "." + key, "not true or false");
    }
    out = object.value(key).toBool();
    return true;
}

// Positions count from 1 and are checked against the chain that read() has already sized. Repeats
// are kept as given.
bool Reader::positions(
    const QJsonObject& object, const QString& key, const QString& where, std::vector<int>& out)
{
    if (!object.contains(key)) {
        return true;
    }
    if (!object.value(key).isArray()) {
        return fail(where + "." + key, "not a list of positions");
    }
    for (const QJsonValue& v : object.value(key).toArray()) {
        const double d = v.toDouble(-1);
        if (!v.isDouble() || d != double(int(d)) || d < 1 || d > double(m_config.displays.size())) {
            return fail(where + "." + key,
                "not a chain position from 1 to " + std::to_string(m_config.displays.size()));
        }
        out.push_back(int(d));
    }
    return true;
}

bool Reader::display(const QJsonObject& object, const QString& where, DisplaySetup& setup)
{
    if (!onlyKeys(object, where,
            {"id", "power", "silent", "wrongCode", "noEnd", "slowMs", "modelName", "serialNumber", "project",
                "tableVersion", "values"})
        || !integer(object, "id", where, 0, 255, setup.monitorId)
        || !boolean(object, "power", where, setup.powered) || !boolean(object, "silent", where, setup.silent)
        || !boolean(object, "wrongCode", where, setup.wrongCode)
        || !boolean(object, "noEnd", where, setup.noEnd)
        || !integer(object, "slowMs", where, 0, 60000, setup.extraLatencyMs)) {
        return false;
    }
    // Model name and serial number are stored as their commands' byte values, fitted by asciiField
    // to 13 bytes.
    for (const auto& [key, code, length] :
        {std::tuple {"modelName", "MNA", 13}, std::tuple {"serialNumber", "SER", 13}}) {
        if (object.contains(key)) {
            if (!object.value(key).isString()) {
                return fail(where + "." + key, "not a text");
            }
            setup.values[code]
                = SimDisplay::asciiField(object.value(key).toString().toStdString(), std::size_t(length));
        }
    }
    // v stays -1 when the key is absent, because integer() leaves it untouched, so only the keys
    // that are given set PJD or RTV.
    for (const auto& [key, code] : {std::pair {"project", "PJD"}, std::pair {"tableVersion", "RTV"}}) {
        int v = -1;
        if (!integer(object, key, where, 0, 255, v)) {
            return false;
        }
        if (v >= 0) {
            setup.values[code] = {std::uint8_t(v)};
        }
    }
    // When "values" is absent, toObject yields an empty object and the loop below does nothing.
    if (object.contains("values") && !object.value("values").isObject()) {
        return fail(where + ".values", "not an object of command codes");
    }
    const QJsonObject values = object.value("values").toObject();
    // These entries come after the named keys, so an explicit MNA, SER, PJD or RTV here overrides
    // modelName, serialNumber, project or tableVersion.
    for (auto it = values.begin(); it != values.end(); ++it) {
        const QString at = where + ".values." + it.key();
        std::optional<Bytes> bytes;
        if (it.value().isString()) {
            bytes = parseHexBytes(it.value().toString().toStdString());
        } else if (it.value().isDouble() && it.value().toDouble() >= 0 && it.value().toDouble() <= 255
            && it.value().toDouble() == double(it.value().toInt())) {
            bytes = Bytes {std::uint8_t(it.value().toInt())};
        }
        if (!bytes) {
            return fail(at, "not hex bytes or a number from 0 to 255");
        }
        const std::string code = it.key().toStdString();
        // checkValue reports a rejected code or value as non-empty text, which becomes the error
        // for this entry.
        if (std::string why = checkValue(code, *bytes); !why.empty()) {
            return fail(at, why);
        }
        setup.values[code] = *bytes;
    }
    return true;
}

bool Reader::faults(const QJsonObject& object)
{
    const QString where = "faults";
    SimFaults& f = m_config.faults;
    // Positions are collected first and marked only after every key has passed, so a failing fault
    // section sets no flags.
    std::vector<int> silent;
    std::vector<int> off;
    std::vector<int> wrongCode;
    std::vector<int> noEnd;
    if (!onlyKeys(object, where,
            {"echo", "split", "splitPauseMs", "slowMs", "garbage", "garbageEvery", "dropAfter", "refuse",
                "flood", "udpAnswer", "silent", "off", "wrongCode", "noEnd"})
        || !boolean(object, "echo", where, f.echo) || !integer(object, "split", where, 0, 64, f.splitBytes)
        || !integer(object, "splitPauseMs", where, 0, 60000, f.splitPauseMs)
        || !integer(object, "slowMs", where, 0, 60000, f.slowMs)
        || !boolean(object, "garbage", where, f.garbage)
        || !integer(object, "garbageEvery", where, 1, 1000, f.garbageEvery)
        || !integer(object, "dropAfter", where, 0, 1'000'000, f.dropAfterFrames)
        || !boolean(object, "refuse", where, f.refuse) || !boolean(object, "flood", where, f.flood)
        || !positions(object, "silent", where, silent) || !positions(object, "off", where, off)
        || !positions(object, "wrongCode", where, wrongCode) || !positions(object, "noEnd", where, noEnd)) {
        return false;
    }
    if (object.contains("udpAnswer")) {
        const QJsonValue v = object.value("udpAnswer");
        const auto bytes = v.isString() ? parseHexBytes(v.toString().toStdString()) : std::nullopt;
        if (!bytes) {
            return fail(where + ".udpAnswer", "not hex bytes");
        }
        f.udpAnswer = *bytes;
    }
    // Positions were checked to lie from 1 to the chain length, so p - 1 is a valid index.
    auto setupAt = [&](int p) -> DisplaySetup& { return m_config.displays[std::size_t(p - 1)]; };
    // These lists only switch a fault on, or switch power off. A display marked in its own entry
    // stays marked.
    for (int p : silent) {
        setupAt(p).silent = true;
    }
    for (int p : off) {
        setupAt(p).powered = false;
    }
    for (int p : wrongCode) {
        setupAt(p).wrongCode = true;
    }
    for (int p : noEnd) {
        setupAt(p).noEnd = true;
    }
    return true;
}

// An absent timing section arrives as an empty object, so every timing value keeps what the config
// already held.
bool Reader::timing(const QJsonObject& object)
{
    const QString where = "timing";
    SimTiming& t = m_config.timing;
    return onlyKeys(object, where, {"latencyMs", "latencyStepMs", "pacing"})
        && integer(object, "latencyMs", where, 0, 60000, t.latencyMs)
        && integer(object, "latencyStepMs", where, 0, 1000, t.latencyStepMs)
        && boolean(object, "pacing", where, t.pacing);
}

bool Reader::read(const QJsonObject& root)
{
    if (!onlyKeys(root, "scenario", {"wall", "displays", "faults", "timing"})) {
        return false;
    }
    // Sections are type-checked before any of them is read, because toObject and toArray would
    // silently turn a wrong type into an empty one.
    for (const char* key : {"wall", "faults", "timing"}) {
        if (root.contains(key) && !root.value(key).isObject()) {
            return fail(key, "not an object");
        }
    }
    if (root.contains("displays") && !root.value("displays").isArray()) {
        return fail("displays", "not a list");
    }
    const QJsonObject wall = root.value("wall").toObject();
    const QJsonArray displays = root.value("displays").toArray();
    int columns = 0;
    int rows = 0;
    bool arranged = false;
    QString corner = "top-left";
    // Columns and rows stay 0 unless given, so a wall with either one missing is rejected below.
    if (root.contains("wall")) {
        if (!onlyKeys(wall, "wall", {"columns", "rows", "arranged", "firstDisplay"})
            || !integer(wall, "columns", "wall", 1, 15, columns)
            || !integer(wall, "rows", "wall", 1, 15, rows) || !boolean(wall, "arranged", "wall", arranged)) {
            return false;
        }
        if (wall.contains("firstDisplay")) {
            // A firstDisplay that is not a string becomes empty text and fails the corner check.
            corner = wall.value("firstDisplay").toString();
        }
        if (corner != "top-left" && corner != "bottom-left") {
            return fail("wall.firstDisplay", "not \"top-left\" or \"bottom-left\"");
        }
        if (columns == 0 || rows == 0) {
            return fail("wall", "needs columns and rows");
        }
    }
    // The chain is as long as the longer of the display list and the wall. A 4×2 wall with 3
    // displays listed gives 8 displays, and positions 4 to 8 keep the defaults of
    // SimConfig::chain. With no wall and no displays the count is 0, which fails.
    const int count = std::max<int>(int(displays.size()), columns * rows);
    if (count < 1 || count > kMaxDisplays) {
        return fail("scenario", "a chain has 1 to 100 displays, not " + std::to_string(count));
    }
    // The chain is rebuilt from scratch, so the caller's earlier displays do not survive a
    // scenario.
    m_config.displays = SimConfig::chain(count).displays;
    for (int i = 0; i < int(displays.size()); ++i) {
        const QString where = QString("displays[%1]").arg(i);
        if (!displays[i].isObject()) {
            return fail(where, "not an object");
        }
        if (!display(displays[i].toObject(), where, m_config.displays[std::size_t(i)])) {
            return false;
        }
    }
    // The wall's size is only recorded as an arrangement when "arranged" is true.
    if (arranged) {
        m_config.arranged = WallArrangement {columns, rows, corner == "bottom-left"};
    }
    // Faults are read after the displays so that their position lists can be checked against the
    // final chain length.
    return faults(root.value("faults").toObject()) && timing(root.value("timing").toObject());
}

} // namespace

bool loadScenarioText(const std::string& json, SimConfig& config, std::string& error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(json), &parseError);
    if (!document.isObject()) {
        error = "scenario: not a JSON object"
            + (parseError.error != QJsonParseError::NoError ? " (" + parseError.errorString().toStdString()
                        + " at " + std::to_string(parseError.offset) + ")"
                                                            : std::string());
        return false;
    }
    // The reader starts from the caller's config, so anything the scenario leaves out keeps its
    // current value. It writes into a copy, so a failure leaves config unchanged.
    SimConfig read = config;
    Reader reader(read);
    if (!reader.read(document.object())) {
        error = reader.error;
        return false;
    }
    config = read;
    return true;
}

bool loadScenarioFile(const std::string& path, SimConfig& config, std::string& error)
{
    // A FIFO or a device would block the open or never end: only a regular file is read.
    std::error_code ec;
    // The error_code overload does not throw. A missing path is also reported as not a regular
    // file.
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = "cannot read the scenario " + path + ": not a regular file";
        return false;
    }
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        error = "cannot read the scenario " + path + ": " + file.errorString().toStdString();
        return false;
    }
    // The scenario's own error is prefixed with the path, so the message says which file failed.
    if (!loadScenarioText(file.readAll().toStdString(), config, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

} // namespace ordalis::sim
