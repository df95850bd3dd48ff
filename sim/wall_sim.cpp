/*
 * Gives tests a front end over SimEngine. Each call forwards to the engine, and every read or
 * change of a display runs inside withChain, holding the engine's mutex against the chain's own
 * thread. Positions count from 1. An out-of-range position leaves the chain unchanged on a setter
 * and yields a default snapshot on a read. Traffic queries go straight to the engine's TrafficLog.
 */
#include "sim/wall_sim.h"

#include "sim/sim_engine.h"

namespace ordalis::sim {

namespace {

// Changes the display at this chain position, if there is one.
template<typename Change> void changeDisplay(SimEngine& engine, int position, Change change)
{
    engine.withChain([&](ChainModel& chain) {
        // The bounds check runs under the same lock as the change, so the size cannot differ from
        // the chain being changed.
        if (position >= 1 && position <= chain.size()) {
            // Capturing by reference is valid because withChain calls the lambda before it
            // returns.
            change(chain.display(position));
        }
    });
}

} // namespace

Bytes DisplaySnapshot::value(const std::string& code) const
{
    const auto it = values.find(code);
    // A code the display does not keep yields empty Bytes, which byteValue turns into -1.
    return it == values.end() ? Bytes {} : it->second;
}

int DisplaySnapshot::byteValue(const std::string& code) const
{
    const Bytes v = value(code);
    return v.empty() ? -1 : v.front();
}

WallSim::WallSim(SimConfig config) : m_engine(std::make_unique<SimEngine>(std::move(config)))
{
}

// The destructor is defined here, where SimEngine is a complete type, as std::unique_ptr needs to
// destroy it.
WallSim::~WallSim() = default;

bool WallSim::start()
{
    return m_engine->start();
}

void WallSim::stop()
{
    m_engine->stop();
}

bool WallSim::running() const
{
    return m_engine->running();
}

std::string WallSim::errorText() const
{
    return m_engine->errorText();
}

std::string WallSim::serialPath() const
{
    return m_engine->serialPath();
}

int WallSim::lanPort() const
{
    // These return -1 and an empty address when no single LAN module is configured.
    return m_engine->lanModule() ? m_engine->lanModule()->port() : -1;
}

std::string WallSim::lanAddress() const
{
    return m_engine->lanModule() ? m_engine->lanModule()->address() : std::string();
}

int WallSim::lanEachPort() const
{
    const auto& modules = m_engine->lanEachModules();
    // Only the first per-display module's port is reported; addresses are looked up per position.
    return modules.empty() ? -1 : modules.front()->port();
}

std::string WallSim::lanEachAddress(int position) const
{
    const auto& modules = m_engine->lanEachModules();
    if (position < 1 || position > int(modules.size())) {
        return {};
    }
    // Position 1 maps to index 0.
    return modules[std::size_t(position - 1)]->address();
}

std::string WallSim::udpAddress() const
{
    return m_engine->udpAddress();
}

int WallSim::udpPort() const
{
    return m_engine->udpPort();
}

std::vector<std::string> WallSim::readyLines() const
{
    return m_engine->readyLines();
}

int WallSim::displayCount() const
{
    return m_engine->withChain([](const ChainModel& chain) { return chain.size(); });
}

DisplaySnapshot WallSim::display(int position) const
{
    return m_engine->withChain([position](const ChainModel& chain) {
        DisplaySnapshot snapshot;
        // An out-of-range position returns a snapshot with position 0, which tells callers that no
        // display exists there.
        if (position < 1 || position > chain.size()) {
            return snapshot;
        }
        const SimDisplay& d = chain.display(position);
        snapshot.position = position;
        snapshot.monitorId = d.monitorId();
        snapshot.powered = d.powered();
        snapshot.silent = d.silent();
        snapshot.wrongCode = d.wrongCode();
        snapshot.noEnd = d.noEnd();
        // Assigning into the std::map copies the values, so the snapshot stays unchanged after the
        // lock is released.
        snapshot.values = d.values();
        return snapshot;
    });
}

void WallSim::setPowered(int position, bool on)
{
    changeDisplay(*m_engine, position, [&](SimDisplay& d) { d.setPowered(on); });
}

void WallSim::setSilent(int position, bool silent)
{
    changeDisplay(*m_engine, position, [&](SimDisplay& d) { d.setSilent(silent); });
}

void WallSim::setWrongCode(int position, bool on)
{
    changeDisplay(*m_engine, position, [&](SimDisplay& d) { d.setWrongCode(on); });
}

void WallSim::setNoEnd(int position, bool on)
{
    changeDisplay(*m_engine, position, [&](SimDisplay& d) { d.setNoEnd(on); });
}

void WallSim::setMonitorId(int position, int id)
{
    changeDisplay(*m_engine, position, [&](SimDisplay& d) { d.setMonitorId(id); });
}

void WallSim::setExtraLatencyMs(int position, int ms)
{
    changeDisplay(*m_engine, position, [&](SimDisplay& d) { d.setExtraLatencyMs(ms); });
}

void WallSim::setValue(int position, const std::string& code, Bytes value)
{
    // The value can be moved because the lambda runs exactly once, inside withChain.
    changeDisplay(*m_engine, position, [&](SimDisplay& d) { d.setValue(code, std::move(value)); });
}

SimFaults WallSim::faults() const
{
    return m_engine->faults();
}

void WallSim::setFaults(const SimFaults& faults)
{
    m_engine->setFaults(faults);
}

std::vector<TrafficRecord> WallSim::traffic() const
{
    // This returns a copy of the records.
    return m_engine->log().records();
}

void WallSim::clearTraffic()
{
    m_engine->log().clear();
}

int WallSim::framesReceived() const
{
    return m_engine->log().framesReceived();
}

bool WallSim::waitForFramesReceived(int count, int timeoutMs) const
{
    return m_engine->log().waitForFramesReceived(count, timeoutMs);
}

bool WallSim::waitForTraffic(const std::function<bool(const TrafficRecord&)>& match, int timeoutMs) const
{
    return m_engine->log().waitForRecord(match, timeoutMs);
}

} // namespace ordalis::sim
