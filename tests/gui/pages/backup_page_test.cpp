#include "page_fixture.h"
#include "pages/backup_page.h"
#include "tests/support/backup_chain.h"

#include <QCloseEvent>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gmock/gmock.h>

namespace ordalis::test {
namespace {

using testing::Contains;
using testing::ElementsAre;

class BackupPageTest : public PageFixture
{
protected:
    ~BackupPageTest() override { waiter.removeDispatchHook(this); }

    std::unique_ptr<CPAGE7> page()
    {
        auto made = std::make_unique<CPAGE7>(ui);
        made->show();
        flushEvents();
        return made;
    }

    static bool savingEnabled(const CPAGE7& shown)
    {
        const bool backUp = control<QPushButton>(&shown, BackupControl::BackUpToFile)->isEnabled();
        const bool restore = control<QPushButton>(&shown, BackupControl::RestoreToDisplays)->isEnabled();
        EXPECT_EQ(backUp, restore);
        return backUp && restore;
    }
    static QString status(const CPAGE7& shown)
    {
        return control<QLabel>(&shown, BackupControl::StatusLine)->text();
    }
    static int rows(const CPAGE7& shown)
    {
        return control<QTableWidget>(&shown, BackupControl::List)->rowCount();
    }

    QTemporaryDir dir;
};

// Saving and restoring only from a table that was completely loaded: the buttons are off at
// creation, after a failed load and after a cancelled chooser, and on after a load succeeded.
TEST_F(BackupPageTest, SaveAndRestoreFollowTheLoads)
{
    const auto shown = page();
    EXPECT_FALSE(savingEnabled(*shown));
    EXPECT_EQ(status(*shown), " ");
    auto* list = control<QTableWidget>(shown.get(), BackupControl::List);
    EXPECT_EQ(list->columnCount(), 28);
    EXPECT_EQ(list->horizontalHeaderItem(21)->text(), "Pwr On Delay");
    EXPECT_EQ(list->columnWidth(0), shown->units().x(27));
    EXPECT_EQ(list->accessibleName(), "Back Up Data");
    EXPECT_EQ(control<QLabel>(shown.get(), BackupControl::OperationLine)->accessibleName(), "Operation");
    EXPECT_EQ(control<QLabel>(shown.get(), BackupControl::StatusLine)->accessibleName(), "Status");
    EXPECT_FALSE(control<QProgressBar>(shown.get(), BackupControl::Progress)->accessibleName().isEmpty());

    line.replyToNextWrite(readAllReplies("POW", {{1, {1}}, {2, {0}}, {3, {1}}}));
    press(*shown, BackupControl::LoadFromDisplays);
    EXPECT_EQ(status(*shown), "Error: Please power on all displays!");
    EXPECT_EQ(shown->StatusColour, QColor(255, 0, 0));
    EXPECT_FALSE(savingEnabled(*shown));

    scriptLoad(line, chainOf(3));
    press(*shown, BackupControl::LoadFromDisplays);
    EXPECT_EQ(status(*shown), "Load data finish (3 displays are found)");
    EXPECT_EQ(shown->StatusColour, QColor(0, 255, 0));
    EXPECT_TRUE(savingEnabled(*shown));
    ASSERT_EQ(rows(*shown), 3);
    EXPECT_EQ(list->item(2, 0)->text(), "3");
    EXPECT_EQ(list->item(1, 1)->text(), "BBBBBBBBBBBBB");

    // A cancelled chooser: the list empty, the buttons off, the table's records kept.
    prompts.queuePath(std::nullopt);
    press(*shown, BackupControl::LoadFromFile);
    EXPECT_FALSE(savingEnabled(*shown));
    EXPECT_EQ(rows(*shown), 0);
    EXPECT_EQ(shown->table().displayCount, 3);
    ASSERT_EQ(prompts.fileChoosers().size(), 1u);
    EXPECT_TRUE(prompts.fileChoosers()[0].mustExist);
    EXPECT_EQ(prompts.fileChoosers()[0].filter, "Binary Files (*.bin);;All Files (*.*)");
    EXPECT_EQ(prompts.fileChoosers()[0].defaultExtension, "bin");
}

// A back-up saved from the page loads back into another visit of it, the chooser starting at
// the last path; a name without ".bin" gets it.
TEST_F(BackupPageTest, SaveThenLoadFromFile)
{
    const auto shown = page();
    scriptLoad(line, chainOf(2));
    press(*shown, BackupControl::LoadFromDisplays);

    const QString chosen = QDir(dir.path()).filePath(QStringLiteral("wall"));
    prompts.queuePath(chosen);
    press(*shown, BackupControl::BackUpToFile);
    EXPECT_EQ(app.LastBackupPath, chosen + ".bin");
    EXPECT_EQ(control<QLabel>(shown.get(), BackupControl::OperationLine)->text(),
        "Back Up Data To File: " + chosen + ".bin");
    EXPECT_EQ(status(*shown), "Save Finished !");
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.messages()[0].text, "Save Finished !");
    EXPECT_EQ(prompts.messages()[0].icon, PromptIcon::Information);
    EXPECT_FALSE(prompts.fileChoosers()[0].mustExist);
    EXPECT_EQ(prompts.fileChoosers()[0].title, "Open");

    const auto again = page();
    prompts.queuePath(chosen + ".bin");
    press(*again, BackupControl::LoadFromFile);
    EXPECT_EQ(prompts.fileChoosers().back().startPath, chosen + ".bin");
    EXPECT_EQ(status(*again), "Load Data from File OK!");
    EXPECT_TRUE(savingEnabled(*again));
    EXPECT_EQ(rows(*again), 2);
    EXPECT_EQ(again->table().records[1], shown->table().records[1]);
}

// Anything but Yes to "Are you sure?" writes nothing.
TEST_F(BackupPageTest, RestoreAsksFirst)
{
    const auto shown = page();
    scriptLoad(line, chainOf(1));
    press(*shown, BackupControl::LoadFromDisplays);
    const std::size_t sent = line.writes().size();
    prompts.queueAnswer(PromptAnswer::No);
    press(*shown, BackupControl::RestoreToDisplays);
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.messages()[0].text, "Are you sure?");
    EXPECT_EQ(prompts.messages()[0].caption, "Restore Data to Dispaly");
    EXPECT_EQ(prompts.messages()[0].icon, PromptIcon::Warning);
    EXPECT_EQ(prompts.messages()[0].buttons, PromptButtons::YesNo);
    EXPECT_EQ(line.writes().size(), sent);
}

// What the page shows, seen from inside the operation at every step of its waits.
struct Seen
{
    std::vector<std::string> statuses;
    std::vector<std::string> operations;
    std::vector<std::string> progress;

    void note(const CPAGE7& page)
    {
        const auto add = [](std::vector<std::string>& list, const QString& text) {
            if (list.empty() || list.back() != text.toStdString())
                list.push_back(text.toStdString());
        };
        add(statuses, control<QLabel>(&page, BackupControl::StatusLine)->text());
        add(operations, control<QLabel>(&page, BackupControl::OperationLine)->text());
        add(progress, control<QProgressBar>(&page, BackupControl::Progress)->text());
    }
};

// Every text the operations set is on the page while they wait, with the progress bar; no stretch
// of a load or a restore passes without the event dispatcher running.
TEST_F(BackupPageTest, TextsShowWhileTheOperationsRun)
{
    const auto shown = page();
    clock.resetStall();
    Seen seen;
    waiter.addDispatchHook(this, [&] { seen.note(*shown); });
    scriptLoad(line, chainOf(2));
    press(*shown, BackupControl::LoadFromDisplays);
    EXPECT_THAT(seen.statuses,
        ElementsAre("Device searching...please wait", "Please waiting ... (2 devices are found)"));
    EXPECT_THAT(seen.operations, ElementsAre("Load Data From Display"));
    EXPECT_THAT(seen.progress, Contains("Read 5 of 27"));
    EXPECT_EQ(control<QProgressBar>(shown.get(), BackupControl::Progress)->text(), "Read 27 of 27");

    seen = {};
    BackupTable table = shown->table();
    line.replyToNextWrite(readAllReplies("POW", {{1, {1}}, {2, {1}}}));
    acknowledgeAll(line, table);
    press(*shown, BackupControl::RestoreToDisplays);
    EXPECT_THAT(seen.statuses, ElementsAre("Processing ..."));
    EXPECT_THAT(seen.operations, ElementsAre("Restore Data To Dispaly"));
    EXPECT_THAT(seen.progress, Contains("Display 1 of 2"));
    EXPECT_EQ(seen.progress.back(), "Display 2 of 2");
    EXPECT_EQ(status(*shown), "Restore to display Finished !");
    EXPECT_LE(clock.longestStallMs(), 100) << "the window froze";
}

// Clicks and keys that come while an operation runs reach neither its buttons nor the panel,
// not even after it; the same click while the page is idle does start a load.
TEST_F(BackupPageTest, NoInputReachesThePageWhileItRuns)
{
    const auto shown = page();
    auto* load = control<QPushButton>(shown.get(), BackupControl::LoadFromDisplays);
    const auto postClick = [](QWidget* target, QPoint at) {
        const QPointF local(at);
        const QPointF global(target->mapToGlobal(at));
        QCoreApplication::postEvent(target,
            new QMouseEvent(
                QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(target,
            new QMouseEvent(
                QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    };
    QSignalSpy requests(shown.get(), &CPageFrame::pageRequested);
    bool posted = false;
    waiter.addDispatchHook(this, [&] {
        if (posted)
            return;
        posted = true;
        postClick(load, load->rect().center());
        // The "Home" item of the panel.
        postClick(shown.get(), findControl<QWidget>(shown.get(), panelItemId(1))->geometry().center());
        load->setFocus();
        QCoreApplication::postEvent(
            load, new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " "));
        QCoreApplication::postEvent(
            load, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " "));
    });
    scriptLoad(line, chainOf(2));
    load->click();
    flushEvents();
    waiter.removeDispatchHook(this);
    EXPECT_TRUE(posted);
    EXPECT_EQ(line.writes().size(), 27u) << "a second load started";
    EXPECT_EQ(requests.count(), 0);
    EXPECT_FALSE(shown->busy());

    // The same click with the page idle: a load, which finds nobody.
    postClick(load, load->rect().center());
    flushEvents();
    EXPECT_EQ(line.writes().size(), 28u);
    EXPECT_EQ(status(*shown), "No devices are found!");
}

// The window's close command during a load is handled as Exit once the load has ended.
TEST_F(BackupPageTest, CloseDuringALoadIsExitAfterIt)
{
    CPAGE1& homePage = home();
    emit homePage.pageRequested(int(PageNumber::Home), int(PageAction::GoBackUp));
    flushEvents();
    auto* shown = static_cast<CPAGE7*>(homePage.switcher().page(PageNumber::BackUp));
    ASSERT_NE(shown, nullptr);
    bool closed = false;
    bool leftDuringTheLoad = false;
    waiter.addDispatchHook(this, [&] {
        if (!closed) {
            closed = true;
            QCoreApplication::postEvent(shown, new QCloseEvent);
        }
        leftDuringTheLoad = leftDuringTheLoad || !homePage.isVisible();
    });
    scriptLoad(line, chainOf(2));
    press(*shown, BackupControl::LoadFromDisplays);
    EXPECT_EQ(line.writes().size(), 27u);
    EXPECT_FALSE(leftDuringTheLoad);
    waiter.removeDispatchHook(this);
    flushEvents();
    EXPECT_FALSE(homePage.isVisible());
}

} // namespace
} // namespace ordalis::test
