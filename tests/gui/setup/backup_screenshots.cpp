/*
 * Produces two PNG pictures of the Back Up / Restore page, working against a 3 x 3 simulated wall
 * reached over a pseudo-terminal. The app gets a real clock, a real serial factory and a waiter
 * whose long pauses are cut short; prompts and host addresses are fakes. The first picture is
 * grabbed right after a load from the displays. The second is queued by the progress bar's value
 * signal during the restore, so it is grabbed while the restore's pauses are running the event
 * loop.
 */
#include "backup_screenshots.h"

#include "app/ctavrin_app.h"
#include "pages/backup_page.h"
#include "platform/event_loop_waiter.h"
#include "platform/qt_lan_connection.h"
#include "platform/qt_serial_port.h"
#include "platform/steady_clock.h"
#include "rules/backup_operations.h"
#include "screenshot_wall.h"
#include "sim/wall_sim.h"
#include "tests/fakes/fake_clock.h"
#include "tests/fakes/fake_host_addresses.h"
#include "tests/fakes/fake_prompts.h"
#include "tests/fakes/virtual_timer_service.h"
#include "widgets/control_id.h"
#include "widgets/ui_context.h"

#include <QApplication>
#include <QDir>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

namespace ordalis {

namespace {

// The real waiter with the restore's pauses of a second cut short, so that the pictures take a
// few seconds.
class ShortPauseWaiter final : public EventLoopWaiter
{
public:
    using EventLoopWaiter::EventLoopWaiter;
    // Pauses of 1000 ms or more become 20 ms; shorter pauses keep their length.
    void pause(std::int64_t ms) override { EventLoopWaiter::pause(ms >= 1000 ? 20 : ms); }
};

bool save(QWidget& widget, const QString& folder, const QString& name)
{
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    const bool saved = widget.grab().save(path);
    QTextStream(stdout) << (saved ? "wrote " : "FAILED ") << path << "\n";
    return saved;
}

} // namespace

bool shootBackupPage(const QString& folder)
{
    QTemporaryDir dir;
    sim::SimConfig config = sim::SimConfig::chain(9);
    // Varies the values per display so the loaded table is not uniform. For example, k = 4 gives
    // BRL 50, CON 54, MIN 13 and DIV (2 << 4) | 2 = 0x22; MIN is 13 only for k = 0, 4 and 8.
    for (int k = 0; k < 9; ++k) {
        auto& values = config.displays[std::size_t(k)].values;
        values["BRL"] = {std::uint8_t(45 + 5 * (k % 3))};
        values["CON"] = {std::uint8_t(50 + k)};
        values["MIN"] = {std::uint8_t(k % 4 == 0 ? 13 : 9)};
        values["VWS"] = {1};
        values["VWF"] = {1};
        values["MAT"] = {0x33};
        values["DIV"] = {std::uint8_t((k % 3 + 1) << 4 | (k / 3 + 1))};
    }
    // The simulator and its link live in the temporary folder, which is removed when this function
    // returns; null means the start failed and the message is already printed.
    const std::unique_ptr<sim::WallSim> wall = startOnCom1(std::move(config), dir.path());
    if (!wall)
        return false;
    SteadyClock clock;
    ShortPauseWaiter waiter(clock);
    FakeClock timerClock;
    VirtualTimerService timers(timerClock, waiter);
    FakePrompts prompts;
    QtSerialPortFactory serialPorts(waiter);
    QtLanConnectionFactory lanConnections(waiter);
    FakeHostAddresses hosts;
    CTavrinApp app(Services {&clock, &waiter, &prompts, &serialPorts, &lanConnections, &hosts});
    app.DataFolder = dir.path();
    app.WallColumns = 3;
    app.WallRows = 3;
    // Port 1 pairs with the ports/COM1 link that startOnCom1 made in the same data folder.
    app.settings.ComPort.setBoth(1);
    UiContext ui {app, timers};

    CPAGE7 page(ui);
    page.show();
    // The load fills the page from all nine displays before the first grab.
    findControl<QPushButton>(&page, BackupControl::LoadFromDisplays)->click();
    bool ok = save(page, folder, QStringLiteral("backup-page-loaded"));

    // Taken from inside the restore's waits, once it writes the fourth display.
    bool during = false;
    auto* bar = findControl<QProgressBar>(&page, BackupControl::Progress);
    QObject::connect(bar, &QProgressBar::valueChanged, &page, [&](int done) {
        // The maximum of 9 * kRestoreWrites tells the restore's run apart from any other use of
        // the bar. A value of 3 * kRestoreWrites + 1 is the first write after three full displays.
        // The zero-delay timer moves the grab out of the signal handler into the next event loop
        // pass.
        if (done == 3 * kRestoreWrites + 1 && bar->maximum() == 9 * kRestoreWrites)
            QTimer::singleShot(
                0, &page, [&] { during = save(page, folder, QStringLiteral("backup-page-restoring")); });
    });
    findControl<QPushButton>(&page, BackupControl::RestoreToDisplays)->click();
    // The result is false if the restore never reached that value, because then the second picture
    // is never taken.
    return ok && during;
}

} // namespace ordalis
