/*
 * Wires a CTavrinApp to a SimulatorProcess, over either the simulator's serial link or one LAN
 * connection, with fake prompts and host addresses and a temporary data folder. The constructor
 * starts the simulator first and then sets up the app; for LAN it also builds the display list and
 * opens the connections before returning, and ready() tells whether the link came up. Members are
 * built in declaration order, so the clock and waiter exist before the factories that take the
 * waiter, and app, declared last, gets pointers to all of them.
 */
#pragma once

// The application on the real serial port or one LAN connection, message boxes recorded, reaching
// ordalis-wallsim run as a process of its own with the given flags.
#include "app/ctavrin_app.h"
#include "app/display_list.h"
#include "link/connection_keeper.h"
#include "link/connection_wait.h"
#include "platform/qt_lan_connection.h"
#include "platform/qt_serial_port.h"
#include "platform/steady_clock.h"
#include "simulator_process.h"
#include "tests/fakes/fake_host_addresses.h"
#include "tests/fakes/fake_prompts.h"

#include <QDir>
#include <QTemporaryDir>

namespace ordalis::bench {

template<typename WaiterType> class SimulatedWall
{
public:
    // m_data is declared before m_sim, so the temporary folder already exists when portLink()
    // builds the simulator's --link path from it.
    SimulatedWall(bool serial, const QStringList& flags, int columns, int rows)
        : m_sim(
            flags + (serial ? QStringList {"--serial", "--link", portLink()} : QStringList {"--lan", "0"}))
    {
        app.ShowErrorBoxes = false;
        app.DataFolder = m_data.path();
        app.settings.ComPort.setBoth(kComPort);
        app.WallColumns = std::uint8_t(columns);
        app.WallRows = std::uint8_t(rows);
        // The serial case needs no display list or connection at this point; it stops after the
        // shared settings.
        if (serial)
            return;
        app.ConnectionKind = std::uint8_t(ConnectionKind::Lan);
        app.settings.IpAddress.setBoth(QStringLiteral("127.0.0.1"));
        app.settings.TelnetPort.setBoth(m_sim.lanPort);
        BuildDisplayList(app);
        ConnectionKeeper(app).LanWatchdog();
        waitForConnections(app, 2000);
    }
    ~SimulatedWall()
    {
        // Releases the display connections and the serial handle in the body, before any member,
        // app included, is destroyed.
        app.DisplayList.clear();
        app.ComPortHandle.reset();
    }
    SimulatedWall(const SimulatedWall&) = delete;
    SimulatedWall& operator=(const SimulatedWall&) = delete;

    bool ready() const
    {
        // A kind of 0 is read as serial, which is ready once the simulator named its
        // pseudo-terminal; over LAN the link is ready once the first display's connection is
        // writable.
        return app.ConnectionKind == 0 ? !m_sim.serialPath.isEmpty()
                                       : !app.DisplayList.empty() && app.DisplayList[0].connection
                && app.DisplayList[0].connection->state == CClientSocket::kStateWritable;
    }

    SteadyClock clock;
    WaiterType waiter {clock};

private:
    // One number names both the app's COM port and the link path handed to the simulator, e.g.
    // <data>/ports/COM120.
    static constexpr int kComPort = 120;
    QString portLink() const
    {
        return QDir(m_data.path()).filePath(QStringLiteral("ports/COM%1").arg(kComPort));
    }

    QTemporaryDir m_data;
    SimulatorProcess m_sim;
    FakePrompts m_prompts;
    QtSerialPortFactory m_serialPorts {waiter};
    QtLanConnectionFactory m_lanConnections {waiter};
    FakeHostAddresses m_hosts;

public:
    CTavrinApp app {Services {&clock, &waiter, &m_prompts, &m_serialPorts, &m_lanConnections, &m_hosts}};
};

} // namespace ordalis::bench
