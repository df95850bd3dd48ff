/*
 * Starts the desktop program. It names the Qt application, sets its icon, fonts and accessibility,
 * and builds the real clock, waiter, message boxes, serial, LAN, host-address and datagram
 * services. These go to the application object, and InitInstance takes over with the stored
 * settings and a timer service.
 */
#include "app/ctavrin_app.h"
#include "app/settings_store.h"
#include "ordalis/init_instance.h"
#include "platform/event_loop_waiter.h"
#include "platform/message_box_prompts.h"
#include "platform/network_host_addresses.h"
#include "platform/qt_datagram_socket.h"
#include "platform/qt_lan_connection.h"
#include "platform/qt_serial_port.h"
#include "platform/qt_timer_service.h"
#include "platform/steady_clock.h"
#include "widgets/accessibility.h"
#include "widgets/artwork.h"
#include "widgets/fonts.h"

#include <QApplication>
#include <QSettings>

using namespace ordalis;

int main(int argc, char** argv)
{
    // QApplication has to exist before the icon, font and accessibility calls below.
    QApplication application(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Ordalis"));
    QApplication::setDesktopFileName(QStringLiteral("ordalis"));
    QApplication::setWindowIcon(artwork::applicationIcon());
    InstallFontSubstitutes();
    installAccessibility();

    // The services are declared before app, so they outlive it, and the waiter comes first because
    // the factories take it.
    SteadyClock clock;
    EventLoopWaiter waiter(clock);
    MessageBoxPrompts prompts;
    QtSerialPortFactory serialPorts(waiter);
    QtLanConnectionFactory lanConnections(waiter);
    NetworkHostAddresses hostAddresses;
    QtDatagramSocketFactory datagrams(waiter);
    QtTimerService timers(waiter);

    CTavrinApp app(
        Services {&clock, &waiter, &prompts, &serialPorts, &lanConnections, &hostAddresses, &datagrams});
    QSettings store(QString::fromLatin1(kSettingsOrganization), QString::fromLatin1(kSettingsApplication));
    // The timer service is not one of the Services; it reaches the program only here.
    InitInstance(app, store, timers, SocketsLibraryReady());
    return 0;
}
