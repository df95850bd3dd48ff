// The test pattern page on the real serial port and socket against the simulator: the displays'
// own patterns sent to all and to one display, and a display that does not answer.
#include "app/ctavrin_app.h"
#include "link/lan_link.h"
#include "pages/test_pattern_page.h"
#include "platform/event_loop_waiter.h"
#include "platform/qt_lan_connection.h"
#include "platform/qt_serial_port.h"
#include "platform/steady_clock.h"
#include "tests/e2e/sim_runner.h"
#include "tests/fakes/fake_clock.h"
#include "tests/fakes/fake_host_addresses.h"
#include "tests/fakes/fake_prompts.h"
#include "tests/fakes/virtual_timer_service.h"
#include "tests/gui/support/gui_fixture.h"
#include "tests/support/hex_bytes.h"
#include "widgets/ui_context.h"
#include "widgets/wall_picture.h"

#include <QDir>
#include <QLabel>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gmock/gmock.h>

#include <memory>

namespace ordalis::test {
namespace {

enum class Link { SerialWithEcho, Lan };

constexpr int kStatusLine = 1152;

class TestPatternPageE2eTest : public testing::TestWithParam<Link>, public SimRunner
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        app.DataFolder = dir.path();
        app.WallColumns = 3;
        app.WallRows = 1;
        app.settings.ComPort.setBoth(1);
        app.settings.DisplayModel.setBoth(2);
        app.settings.CommandTarget.setBoth(0x83);
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("ports")));

        sim::SimConfig config = sim::SimConfig::chain(3);
        if (GetParam() == Link::SerialWithEcho) {
            config.linkPath = dir.filePath(QStringLiteral("ports/COM1")).toStdString();
            config.serial = true;
            config.faults.echo = true;
        } else {
            config.lan = sim::Endpoint {"127.0.0.1", 0};
        }
        ASSERT_TRUE(start(config));
        if (GetParam() == Link::Lan) {
            app.ConnectionKind = 1;
            app.settings.TelnetPort.setBoth(sim->lanPort());
            app.DisplayList.resize(1);
            app.DisplayList[0].address = QStringLiteral("127.0.0.1");
            LanLink(app).ConnectDisplaySocket(1);
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    const CClientSocket* socket = app.DisplayList[0].connection.get();
                    return socket && socket->state == CClientSocket::kStateWritable;
                },
                5000));
        }
        page = std::make_unique<CPAGE6>(ui);
        page->show();
    }

    void TearDown() override
    {
        page.reset();
        if (sim)
            sim->stop();
    }

    // The frames the displays received from the PC since the last call.
    std::vector<std::string> framesFromPc()
    {
        std::vector<std::string> frames;
        for (const sim::TrafficRecord& record : sim->traffic()) {
            if (record.direction == "pc")
                frames.push_back(toHex(record.bytes));
        }
        sim->clearTraffic();
        return frames;
    }

    QString status() const { return control<QLabel>(page.get(), kStatusLine)->text(); }

    QTemporaryDir dir;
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
    std::unique_ptr<CPAGE6> page;
};

TEST_P(TestPatternPageE2eTest, InternalPatternsReachTheDisplays)
{
    const QColor green(0, 255, 0);
    const QColor red(255, 0, 0);

    // "Red" to all: one frame to Monitor ID 0, and every display shows pattern 5.
    ASSERT_TRUE(control<QRadioButton>(page.get(), 1146)->isChecked());
    press(*page, 1104);
    EXPECT_EQ(status(), "Command OK!");
    EXPECT_EQ(page->StatusColour, green);
    EXPECT_THAT(framesFromPc(), testing::ElementsAre("07 00 02 54 50 50 05 08"));
    for (int position = 1; position <= 3; ++position)
        EXPECT_EQ(sim->display(position).byteValue("TPP"), 5) << position;

    // "Exit" to display 3, highlighted since the page opened.
    control<QRadioButton>(page.get(), 1145)->click();
    press(*page, 1107);
    EXPECT_EQ(status(), "Command OK!");
    EXPECT_THAT(framesFromPc(), testing::ElementsAre("07 03 02 54 50 50 FF 08"));
    EXPECT_EQ(sim->display(3).byteValue("TPP"), 255);
    EXPECT_EQ(sim->display(2).byteValue("TPP"), 5);

    // Display 2, picked in the wall picture, hears "Blue" but does not answer: the failure text
    // in red and no message box.
    sim->setSilent(2, true);
    auto* picture = control<CTestPatternCtrl>(page.get(), 1144);
    QTest::mouseRelease(picture, Qt::LeftButton, {},
        QPoint(picture->gridLeft() + app.CellWidth + 2 + app.CellWidth / 2, app.CellHeight / 2));
    ASSERT_EQ(app.settings.CommandTarget.current, 0x02);
    press(*page, 1106);
    EXPECT_EQ(status(),
        GetParam() == Link::Lan ? QStringLiteral("127.0.0.1 Not Ack !") : QStringLiteral("RS232 Not Ack !!"));
    EXPECT_EQ(page->StatusColour, red);
    EXPECT_TRUE(prompts.messages().empty());
    EXPECT_THAT(framesFromPc(), testing::ElementsAre("07 02 02 54 50 50 07 08"));
    EXPECT_EQ(sim->display(2).byteValue("TPP"), 7);
}

INSTANTIATE_TEST_SUITE_P(Links, TestPatternPageE2eTest, testing::Values(Link::SerialWithEcho, Link::Lan),
    [](const testing::TestParamInfo<Link>& row) {
        return row.param == Link::Lan ? "Lan" : "SerialWithEcho";
    });

} // namespace
} // namespace ordalis::test
