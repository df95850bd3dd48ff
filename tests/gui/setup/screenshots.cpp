// Writes the set-up dialogs, the RS232 command page, the back-up page and two full-screen test
// patterns as PNG files for the documentation; scripts/screenshots runs it:
//   xvfb-run -a build/dev/tests/gui/setup/setup_screenshots docs/screenshots
// The dialogs run on the fake link and virtual timers with made-up answers; the command page
// talks to a simulated chain over a pseudo-terminal.
#include "backup_screenshots.h"
#include "pages/colour_page.h"
#include "pages/command_sets_dialog.h"
#include "pages/remote_control_page.h"
#include "pages/rs232_command_page.h"
#include "pages/status_dialog.h"
#include "pages/test_pattern_page.h"
#include "pages/wall_adjustment_page.h"
#include "platform/event_loop_waiter.h"
#include "platform/qt_lan_connection.h"
#include "platform/qt_serial_port.h"
#include "platform/steady_clock.h"
#include "rules/auto_setup_steps.h"
#include "screenshot_wall.h"
#include "setup/auto_setup_dialog.h"
#include "setup/ip_search_dialog.h"
#include "setup/layout_wizard.h"
#include "setup/progress_box.h"
#include "sim/wall_sim.h"
#include "tests/e2e/real_app.h"
#include "tests/gui/support/fake_ui.h"
#include "widgets/control_id.h"
#include "widgets/fonts.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <cstdio>

using namespace ordalis;

namespace {

// Narrows each int to a byte so that byte replies can be written as plain literals; a value above
// 255 keeps only its low byte.
std::vector<std::uint8_t> bytes(std::initializer_list<int> values)
{
    std::vector<std::uint8_t> out;
    for (int v : values)
        out.push_back(std::uint8_t(v));
    return out;
}

// A 13-byte field, zero-padded; longer text is cut at 13. For example, "KV-870" is six bytes
// followed by seven zeros.
std::vector<std::uint8_t> text13(const char* text)
{
    std::vector<std::uint8_t> out(13, 0);
    for (std::size_t i = 0; text[i] && i < 13; ++i)
        out[i] = std::uint8_t(text[i]);
    return out;
}

class Shots
{
public:
    // The output folder is made up front, so later saves fail only on the grab or the write.
    explicit Shots(QString folder) : m_folder(std::move(folder)) { QDir().mkpath(m_folder); }

    // Shows and raises the widget, then runs the event loop five times so that layout and painting
    // are done before the grab; every result is printed as "wrote" or "FAILED".
    bool save(QWidget& widget, const QString& name)
    {
        widget.show();
        widget.raise();
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        const QString path = QDir(m_folder).filePath(name + QStringLiteral(".png"));
        const bool saved = widget.grab().save(path);
        QTextStream(stdout) << (saved ? "wrote " : "FAILED ") << path << "\n";
        return saved;
    }

    // A modal dialog: saved from inside its own loop, then closed.
    bool saveModal(QDialog& dialog, const QString& name)
    {
        bool saved = false;
        // The timer is set before exec, so it fires inside the dialog's own loop; done(Rejected)
        // ends exec. Capturing by reference works because exec blocks until then.
        QTimer::singleShot(200, &dialog, [&] {
            saved = save(dialog, name);
            dialog.done(QDialog::Rejected);
        });
        dialog.exec();
        return saved;
    }

    // The whole screen, as it shows.
    bool saveScreen(const QString& name)
    {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        const QString path = QDir(m_folder).filePath(name + QStringLiteral(".png"));
        // Grabs window 0 of the primary screen, the whole desktop, so that full-screen windows
        // opened by another widget are caught.
        const bool saved = QGuiApplication::primaryScreen()->grabWindow(0).save(path);
        QTextStream(stdout) << (saved ? "wrote " : "FAILED ") << path << "\n";
        return saved;
    }

private:
    QString m_folder;
};

// The RS232 command page after a read of POW from all displays of a chain that echoes the PC's
// frames (the third display off), then the Command Sets with the help of BRI.
bool shootConsole(Shots& shots)
{
    QTemporaryDir dir;
    sim::SimConfig config = sim::SimConfig::chain(3);
    // Display index 2 is the third one; the echo fault makes the chain send the PC's frames back.
    config.displays[2].powered = false;
    config.faults.echo = true;
    const std::unique_ptr<sim::WallSim> wall = startOnCom1(std::move(config), dir.path());
    if (!wall)
        return false;
    test::RealApp real;
    CTavrinApp& app = real.app;
    VirtualTimerService& timers = real.timers;
    app.DataFolder = dir.path();
    app.WallColumns = 3;
    app.WallRows = 1;
    app.settings.ComPort.setBoth(1);
    UiContext& ui = real.ui;

    bool ok = true;
    {
        CPAGE5 page(ui);
        page.show();
        findControl<QCheckBox>(&page, Rs232Control::Read)->setChecked(true);
        auto* monitorId = findControl<QComboBox>(&page, Rs232Control::MonitorId);
        monitorId->setCurrentIndex(0);
        // Sent by hand because setCurrentIndex does not emit activated, which Qt emits only for
        // user choices.
        emit monitorId->activated(0);
        findControl<QLineEdit>(&page, Rs232Control::Command)->setText(QStringLiteral("POW"));
        findControl<QPushButton>(&page, Rs232Control::Send)->click();
        QElapsedTimer waited;
        waited.start();
        // Waits for four "==>" entries, with real time capped at 3 seconds. Each pass handles up
        // to 20 ms of events, then moves the virtual timers one receive period on so that the
        // page's receive polling runs.
        while (app.console.ReceiveLog.count(QStringLiteral("==>")) < 4 && waited.elapsed() < 3000) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            timers.advanceBy(CPAGE5::kReceivePeriodMs);
        }
        ok = shots.save(page, QStringLiteral("rs232-command-page")) && ok;
        page.hide();
    }
    {
        CCMDBox box(app);
        auto* bri = findControl<QWidget>(&box, commandCellId(2));
        // An enter event sent straight to the BRI cell stands in for a mouse hover, which brings
        // up its help without a real pointer.
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QCoreApplication::sendEvent(bri, &enter);
        ok = shots.save(box, QStringLiteral("command-sets")) && ok;
        box.hide();
    }
    return ok;
}

// Two PC test patterns full screen, opened from the test pattern page's buttons.
bool shootPatterns(Shots& shots, UiContext& ui)
{
    CPAGE6 page(ui);
    page.show();
    bool ok = true;
    const std::pair<int, const char*> patterns[]
        = {{1098, "pattern-smpte-bar"}, {1095, "pattern-crosshatch"}};
    for (const auto& [button, name] : patterns) {
        // Each timer is set before its click, because the click opens a modal window and returns
        // only after the timer grabs the screen and rejects the active modal dialog. The name is
        // copied into the lambda, and ok is captured by reference.
        QTimer::singleShot(300, &page, [&, shot = QString::fromLatin1(name)] {
            ok = shots.saveScreen(shot) && ok;
            if (auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                window->reject();
        });
        findControl<QPushButton>(&page, button)->click();
    }
    return ok;
}

// The colour and video wall adjustment pages after a Refresh of display 2 of a simulated chain
// on a pseudo-terminal, then the remote control page.
bool shootValuePages(Shots& shots)
{
    QTemporaryDir dir;
    sim::SimConfig config = sim::SimConfig::chain(4);
    // Every display of the chain gets the same values, so the Refresh shows these numbers
    // whichever display it reads.
    for (auto& display : config.displays) {
        display.values["BRL"] = {62};
        display.values["SHA"] = {9};
        display.values["SCM"] = {3};
        display.values["MIS"] = {0x29};
        display.values["CCT"] = {43};
        display.values["USR"] = {120};
        display.values["UOB"] = {54};
        display.values["VWS"] = {1};
        display.values["MAT"] = {0x22};
        display.values["DIV"] = {0x21};
        display.values["POD"] = {1};
        display.values["POE"] = {1};
    }
    const std::unique_ptr<sim::WallSim> wall = startOnCom1(std::move(config), dir.path());
    if (!wall)
        return false;
    test::RealApp real;
    CTavrinApp& app = real.app;
    app.DataFolder = dir.path();
    app.WallColumns = 2;
    app.WallRows = 2;
    app.FirstDisplayAtBottom = 1;
    app.settings.ComPort.setBoth(1);
    app.settings.ProjectId.setBoth(24);
    app.settings.DisplayModel.setBoth(2);
    app.settings.CommandTarget.setBoth(2);
    UiContext& ui = real.ui;

    bool ok = true;
    // A Refresh reads the page's values from the chain before the picture is taken.
    const auto refreshed = [&](CValuePage& page, const QString& name) {
        page.show();
        findControl<QPushButton>(&page, CValuePage::Refresh)->click();
        ok = shots.save(page, name) && ok;
        page.hide();
    };
    {
        CPAGE2 page(ui);
        refreshed(page, QStringLiteral("colour-page"));
    }
    {
        CPAGE3 page(ui);
        refreshed(page, QStringLiteral("wall-adjustment-page"));
    }
    {
        CPAGE4 page(ui);
        // The remote control page is saved without a Refresh.
        ok = shots.save(page, QStringLiteral("remote-control-page")) && ok;
        page.hide();
    }
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    InstallFontSubstitutes();
    // The first argument is the output folder; without one it is docs/screenshots.
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs/screenshots");
    Shots shots(folder);

    // The dialogs below run on the fake link and virtual timers; the pages run on the simulators
    // built in the helper functions.
    test::FakeApp fakes;
    test::FakeUi fakeUi(fakes);
    fakes.hosts.addresses = {QStringLiteral("192.0.2.5")};
    CTavrinApp& app = fakes.app;
    FakeSerialLine& line = fakes.line;
    VirtualTimerService& timers = fakeUi.timers;
    UiContext& ui = fakeUi.ui;

    app.WallColumns = 3;
    app.WallRows = 3;
    app.FirstDisplayAtBottom = 1;
    app.settings.ComPort.setBoth(1);
    app.settings.IpAddress.setBoth(QStringLiteral("192.0.2.20"));
    app.settings.TelnetPort.setBoth(23);
    app.settings.DisplayModel.setBoth(2);
    for (int i = 0; i < 9; ++i)
        app.IpTable[std::size_t(i)] = QStringLiteral("192.0.2.%1").arg(20 + i);

    bool ok = true;
    // A new wizard for each kind, because it takes the kind when it is built.
    for (int kind : {0, 1, 2}) {
        app.ConnectionKind = std::uint8_t(kind);
        CLayoutSetupDLg wizard(ui);
        ok = shots.save(wizard, QStringLiteral("layout-wizard-kind%1").arg(kind)) && ok;
    }

    CAutoSetup1Dlg choice;
    ok = shots.save(choice, QStringLiteral("auto-setup-choice")) && ok;

    app.ConnectionKind = 0;
    app.PendingPowerAction = 2;
    {
        // With PendingPowerAction 2, the second argument is false.
        CProcessbox box(
            ui, AutoSetupSteps::operation(ConnectionKind(app.ConnectionKind), app.PendingPowerAction == 3));
        for (int i = 0; i < 4; ++i)
            box.advanceBar();
        ok = shots.save(box, QStringLiteral("progress-box")) && ok;
        box.hide();
    }

    // Discovery after a search with two wireless modules answering.
    app.settings.LanType.setBoth(1);
    fakeUi.datagrams.answerEverySend(
        {{120, "192.0.2.31,020000A1B2C3,WIFI-MODULE-1"}, {180, "192.0.2.32,020000A1B2C4,WIFI-MODULE-2"}});
    {
        CIpSearchDlg search(ui);
        search.IpText = QStringLiteral("192.0.2.20");
        // Set to fire at 50 ms, before saveModal's 200 ms grab, so the search and its replies are
        // in before the picture.
        QTimer::singleShot(50, &search, [&] {
            search.SearchDisplays();
            auto* list = findControl<QWidget>(&search, IpSearchControl::DeviceList);
            list->setFocus();
        });
        ok = shots.saveModal(search, QStringLiteral("discovery")) && ok;
    }

    // Three displays, the second off.
    app.settings.DisplayModel.setBoth(0);
    // Queues one reply for the next write, so the answers must follow the order in which the
    // status dialog sends its reads. The fifteen answers match the fifteen writes awaited below,
    // and display 2 answers only POW.
    const auto answer
        = [&](const char* code, const std::vector<std::pair<int, std::vector<std::uint8_t>>>& replies) {
              line.replyToNextWrite(test::readAllReplies(code, replies));
          };
    answer("POW", {{1, {1}}, {2, {0}}, {3, {1}}});
    answer("SER", {{1, text13("A3K0012345")}, {3, text13("A3K0012347")}});
    answer("MNA", {{1, text13("KV-870")}, {3, text13("KV-870")}});
    answer("POW", {{1, {1}}, {2, {0}}, {3, {1}}});
    answer("DIV", {{1, {0x13}}, {3, {0x33}}});
    answer("MIN", {{1, {9}}, {3, {13}}});
    answer("RTT", {{1, {38}}, {3, {0xFB}}});
    answer("RSF", {{1, {40}}, {3, {41}}});
    answer("RS2", {{1, {39}}, {3, {40}}});
    answer("ERR", {{1, bytes({0, 0, 0, 0})}, {3, bytes({0x34, 0x12, 0, 0})}});
    answer("LMT", {{1, bytes({52, 0, 0, 0, 0x3D, 0x0B, 0, 0})}, {3, bytes({47, 0, 0, 0, 0x10, 0x0E, 0, 0})}});
    answer("OTT", {{1, bytes({0x40, 0x9C, 0, 0})}, {3, bytes({0x8C, 0xA0, 0, 0})}});
    answer("OTS", {{1, bytes({0x2C, 0x01, 0, 0})}, {3, bytes({0x3D, 0x00, 0, 0})}});
    answer("BSL", {{1, {0x20}}, {3, {0x10}}});
    answer("BSH", {{1, {0x01}}, {3, {0x01}}});
    {
        LogMessageDlg status(ui);
        // Runs the virtual timers until all fifteen reads are written, giving up at a virtual
        // 20000.
        timers.advanceUntil([&] { return line.writes().size() == 15; }, 20000);
        ok = shots.save(status, QStringLiteral("display-status")) && ok;
        status.hide();
    }
    // Calling each step before "&& ok" means every picture is still tried after an earlier
    // failure.
    ok = shootConsole(shots) && ok;
    ok = shootBackupPage(folder) && ok;
    ok = shootValuePages(shots) && ok;
    ok = shootPatterns(shots, ui) && ok;
    // Exit code 1 if any picture or simulator failed.
    return ok ? 0 : 1;
}
