#pragma once

// The application object on the real serial port and sockets, as the program runs it, with the
// pages' timers on virtual time and prompts recorded: what the pages' end-to-end runs drive.
#include "app/ctavrin_app.h"
#include "link/lan_link.h"
#include "platform/event_loop_waiter.h"
#include "platform/qt_lan_connection.h"
#include "platform/qt_serial_port.h"
#include "platform/steady_clock.h"
#include "tests/fakes/fake_clock.h"
#include "tests/fakes/fake_host_addresses.h"
#include "tests/fakes/fake_prompts.h"
#include "tests/fakes/virtual_timer_service.h"
#include "widgets/ui_context.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

namespace ordalis::test {

struct RealApp
{
    // Points the application at one LAN module at 127.0.0.1:port in front of the chain.
    void useLan(int port)
    {
        app.ConnectionKind = 1;
        app.settings.TelnetPort.setBoth(port);
        app.DisplayList.resize(1);
        app.DisplayList[0].address = QStringLiteral("127.0.0.1");
    }

    // True once the connection to that module is usable; false when it was not within 5 s.
    bool lanWritable()
    {
        const QDeadlineTimer deadline(5000);
        while (!deadline.hasExpired()) {
            const CClientSocket* socket = app.DisplayList[0].connection.get();
            if (socket && socket->state == CClientSocket::kStateWritable)
                return true;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        }
        return false;
    }

    // One LAN connection to the module at 127.0.0.1:port in front of the chain; false when it was
    // not usable within 5 s.
    bool connectLan(int port)
    {
        useLan(port);
        LanLink(app).ConnectDisplaySocket(1);
        return lanWritable();
    }

    SteadyClock clock;
    EventLoopWaiter waiter {clock};
    FakeClock timerClock;
    VirtualTimerService timers {timerClock, waiter};
    FakePrompts prompts;
    QtSerialPortFactory serialPorts {waiter};
    QtLanConnectionFactory lanConnections {waiter};
    FakeHostAddresses hosts;
    CTavrinApp app {Services {&clock, &waiter, &prompts, &serialPorts, &lanConnections, &hosts}};
    UiContext ui {app, timers};
};

} // namespace ordalis::test
