/*
 * The back-up page: buttons to load data from the displays or a file, back it up to a file and
 * restore it to the displays, with an operation line, a table of per-display records, a progress
 * bar and the status line. Each click runs its operation synchronously through runBlocking, which
 * hands the operation a Report that writes straight into these widgets. While an operation runs,
 * an application-wide event filter swallows input aimed at the page or its window, so queued
 * clicks cannot start a second one. m_table holds the loaded data that the later operations use.
 */
#include "pages/backup_page.h"

#include "app/ctavrin_app.h"
#include "platform/prompts.h"
#include "rules/backup_list.h"
#include "rules/backup_operations.h"
#include "widgets/control_id.h"
#include "widgets/report_list.h"
#include "widgets/ui_context.h"

#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

namespace ordalis {

namespace {

// Only user input is swallowed while busy; paint and timer events still pass, so the page keeps
// repainting.
bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

// The box is placed in dialog units and its title doubles as its accessible name.
QGroupBox* addGroup(CPageFrame& page, BackupControl id, const char* title, const QRect& units)
{
    auto* group = new QGroupBox(QString::fromLatin1(title), &page);
    setControlId(group, id);
    group->setFont(page.boldFont());
    group->setGeometry(page.units().rect(units));
    group->setAccessibleName(group->title());
    return group;
}

QPushButton* addGroupButton(
    CPageFrame& page, QGroupBox& group, BackupControl id, const char* caption, int row)
{
    auto* button = new QPushButton(QString::fromLatin1(caption), &group);
    setControlId(button, id);
    button->setFont(page.boldFont());
    button->setAutoDefault(false);
    // Rows sit 18 units apart from y 12: row 0 at 12, row 1 at 30, each 14 high inside a 48-high
    // group.
    button->setGeometry(page.units().rect(6, 12 + row * 18, 118, 14));
    return button;
}

// Loading from a file asks for an existing file; backing up does not. Both start at the last
// back-up path.
FilePrompt backupChooser(const CTavrinApp& app, bool mustExist)
{
    FilePrompt prompt;
    prompt.mustExist = mustExist;
    prompt.title = mustExist ? QString() : QStringLiteral("Open");
    prompt.defaultExtension = QStringLiteral("bin");
    prompt.filter = QString::fromLatin1(backuptext::kChooserFilter);
    prompt.startPath = app.LastBackupPath;
    return prompt;
}

} // namespace

// What the operations report, shown at once: each text is on the page before the exchange that
// follows it waits, and the waiter repaints the page meanwhile.
class CPAGE7::Report final : public BackupReport
{
public:
    explicit Report(CPAGE7& page) : m_page(page) { }

    void operation(const QString& text) override { m_page.m_operation->setText(text); }
    void status(const StatusLine& line) override { m_page.showStatus(line); }
    void message(const QString& text, PromptIcon icon) override
    {
        if (Prompts* prompts = m_page.app().services.prompts)
            prompts->message(text, icon);
    }
    void clearList() override { m_page.clearList(); }
    void fillList() override { m_page.fillList(); }
    void enableSaving(bool enabled) override
    {
        m_page.m_backUp->setEnabled(enabled);
        m_page.m_restore->setEnabled(enabled);
    }
    // A total of kLoadReads is shown as reads; any other total is taken as a restore of
    // kRestoreWrites per display. With W writes per display, done 1 to W shows display 1 and done
    // W + 1 shows display 2, by rounding done / W up.
    void progress(int done, int total, CommandCode, std::uint8_t) override
    {
        QProgressBar& bar = *m_page.m_progress;
        bar.setRange(0, total);
        bar.setValue(done);
        if (total == kLoadReads) {
            bar.setFormat(QStringLiteral("Read %1 of %2").arg(done).arg(total));
        } else {
            const int displays = total / kRestoreWrites;
            const int display = (done + kRestoreWrites - 1) / kRestoreWrites;
            bar.setFormat(QStringLiteral("Display %1 of %2").arg(display).arg(displays));
        }
    }

private:
    CPAGE7& m_page;
};

CPAGE7::CPAGE7(UiContext& ui, QWidget* parent) : CPageFrame(ui, PageNumber::BackUp, parent)
{
    const DialogUnits& du = units();
    QGroupBox* backUp = addGroup(*this, BackupControl::BackUpGroup, "Back Up", QRect(124, 30, 130, 48));
    QPushButton* loadDisplays
        = addGroupButton(*this, *backUp, BackupControl::LoadFromDisplays, "Load Data From Displays", 0);
    m_backUp = addGroupButton(*this, *backUp, BackupControl::BackUpToFile, "Back Up Data To File", 1);
    QGroupBox* restore = addGroup(*this, BackupControl::RestoreGroup, "Restore", QRect(262, 30, 130, 48));
    QPushButton* loadFile
        = addGroupButton(*this, *restore, BackupControl::LoadFromFile, "Load Data From File", 0);
    m_restore
        = addGroupButton(*this, *restore, BackupControl::RestoreToDisplays, "Restore Data To Displays", 1);

    m_operation
        = addLabel(static_cast<int>(BackupControl::OperationLine), QString(), du.rect(124, 82, 268, 10));
    m_operation->setAccessibleName(QStringLiteral("Operation"));

    // Columns, headings and widths in dialog units all come from backupColumns().
    m_list = new QTableWidget(this);
    setControlId(m_list, BackupControl::List);
    makeReportList(*m_list);
    m_list->setGeometry(du.rect(124, 94, 268, 134));
    m_list->setAccessibleName(QStringLiteral("Back Up Data"));
    m_list->setColumnCount(kBackupColumnCount);
    QStringList headings;
    for (const BackupColumn& column : backupColumns())
        headings << QString::fromLatin1(column.heading);
    m_list->setHorizontalHeaderLabels(headings);
    m_list->verticalHeader()->setDefaultSectionSize(du.y(10));
    for (int column = 0; column < kBackupColumnCount; ++column)
        m_list->setColumnWidth(column, du.x(backupColumns()[std::size_t(column)].width));

    m_progress = new QProgressBar(this);
    setControlId(m_progress, BackupControl::Progress);
    m_progress->setGeometry(du.rect(124, 232, 268, 10));
    // The bar starts with the load's range until an operation reports its own.
    m_progress->setRange(0, kLoadReads);
    m_progress->setValue(0);
    m_progress->setTextVisible(true);
    m_progress->setFormat(QString());
    m_progress->setAccessibleName(QStringLiteral("Progress"));

    // The frame's status line, wider than on the other pages: the restore's texts are long.
    m_status = statusLine();
    m_status->setGeometry(du.rect(124, 246, 268, 12));
    m_status->setAccessibleName(QStringLiteral("Status"));
    showStatus(QStringLiteral(" "), StatusColour);

    // Saving and restoring stay off until an operation turns them on through enableSaving.
    m_backUp->setEnabled(false);
    m_restore->setEnabled(false);
    connect(loadDisplays, &QPushButton::clicked, this, &CPAGE7::OnLoadFromDisplays);
    connect(m_backUp, &QPushButton::clicked, this, &CPAGE7::OnBackUpToFile);
    connect(loadFile, &QPushButton::clicked, this, &CPAGE7::OnLoadFromFile);
    connect(m_restore, &QPushButton::clicked, this, &CPAGE7::OnRestoreToDisplays);
    setTabOrder(loadDisplays, m_backUp);
    setTabOrder(m_backUp, loadFile);
    setTabOrder(loadFile, m_restore);
    setTabOrder(m_restore, m_list);

    // Installed on the application so input sent to any child widget also passes the filter; the
    // destructor removes it.
    qApp->installEventFilter(this);
}

CPAGE7::~CPAGE7()
{
    qApp->removeEventFilter(this);
}

void CPAGE7::clearList()
{
    m_list->setRowCount(0);
}

void CPAGE7::fillList()
{
    clearList();
    // The display model setting picks how each cell is written.
    const int modelRow = app().settings.DisplayModel.current;
    m_list->setRowCount(m_table.displayCount);
    for (int row = 0; row < m_table.displayCount; ++row) {
        const BackupRecord& record = m_table.records[std::size_t(row)];
        for (int column = 0; column < kBackupColumnCount; ++column)
            m_list->setItem(row, column, reportItem(backupCell(record, column, modelRow), Qt::AlignLeft));
    }
}

template<typename Operation> void CPAGE7::runBlocking(Operation operation)
{
    // A second call while one runs, from events handled during its waits, returns at once.
    if (m_busy)
        return;
    m_busy = true;
    // The bar shows this operation's reads or displays from the first one done.
    m_progress->setValue(0);
    m_progress->setFormat(QString());
    Report report(*this);
    operation(report);
    // Clicks and keys that came meanwhile wait in the queue: they reach the filter now, while the
    // page is still busy, and go no further.
    // A close among them takes the page down once this handler has returned.
    const QPointer<CPAGE7> alive(this);
    // The page may be destroyed while these events run; it is touched again only if it still
    // exists.
    QCoreApplication::processEvents();
    if (alive)
        m_busy = false;
}

void CPAGE7::OnLoadFromDisplays()
{
    runBlocking([this](Report& report) { LoadFromDisplays(app(), m_table, report); });
}

void CPAGE7::OnLoadFromFile()
{
    runBlocking([this](Report& report) {
        // Runs before the file is chosen, so it happens even when the user cancels.
        BeginLoadFromFile(m_table, report);
        Prompts* prompts = app().services.prompts;
        // With no prompts service this is treated as a cancel.
        const std::optional<QString> path
            = prompts ? prompts->chooseFile(backupChooser(app(), true)) : std::nullopt;
        if (!path)
            return;
        app().LastBackupPath = *path;
        LoadFromFile(*path, m_table, report);
    });
}

void CPAGE7::OnBackUpToFile()
{
    runBlocking([this](Report& report) {
        Prompts* prompts = app().services.prompts;
        const std::optional<QString> chosen
            = prompts ? prompts->chooseFile(backupChooser(app(), false)) : std::nullopt;
        if (!chosen)
            return;
        // The stored last path is the adjusted save path, not the name as chosen.
        const QString path = backupSavePath(*chosen);
        app().LastBackupPath = path;
        BackUpToFile(path, m_table, report);
    });
}

void CPAGE7::OnRestoreToDisplays()
{
    runBlocking([this](Report& report) {
        Prompts* prompts = app().services.prompts;
        const MessagePrompt question {QString::fromLatin1(backuptext::kRestoreQuestion),
            QString::fromLatin1(backuptext::kRestoreCaption), PromptIcon::Warning, PromptButtons::YesNo};
        // Nothing is restored without prompts or without a Yes.
        if (!prompts || prompts->showMessage(question) != PromptAnswer::Yes)
            return;
        RestoreToDisplays(app(), m_table, report);
    });
}

bool CPAGE7::eventFilter(QObject* watched, QEvent* event)
{
    // Swallowed while busy: input to the page, any widget inside it, or the top-level window
    // widget itself; input to the window's other children goes on.
    if (m_busy && isInput(event->type()) && watched->isWidgetType()) {
        const auto* widget = static_cast<QWidget*>(watched);
        if (widget == this || isAncestorOf(widget) || widget == window())
            return true;
    }
    return CPageFrame::eventFilter(watched, event);
}

} // namespace ordalis
