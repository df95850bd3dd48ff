#pragma once

#include "backup/backup_table.h"
#include "pages/page_frame.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace ordalis {

enum class BackupControl : int {
    LoadFromDisplays = 4,
    LoadFromFile = 5,
    BackUpToFile = 6,
    RestoreToDisplays = 7,
    BackUpGroup = 1040,
    RestoreGroup = 1041,
    List = 1149,
    StatusLine = 1152,
    OperationLine = 1153,
    Progress = 1160, // the reads or the displays done
};

// The back-up and restore page: every display's picture and wall settings read into a table,
// saved to a back-up file, loaded from one and written back. The operations are the rules
// layer's; the page shows what they report, and takes no input while one runs.
class CPAGE7 final : public CPageFrame
{
    Q_OBJECT

public:
    explicit CPAGE7(UiContext& ui, QWidget* parent = nullptr);
    ~CPAGE7() override;

    void OnLoadFromDisplays();
    void OnLoadFromFile();
    void OnBackUpToFile();
    void OnRestoreToDisplays();

    const BackupTable& table() const { return m_table; }
    // An operation is running.
    bool busy() const { return m_busy; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Report;
    friend class Report;

    // Runs an operation with the page's input held off; what the operator did meanwhile is
    // dropped once it has ended.
    template<typename Operation> void runBlocking(Operation operation);
    void fillList();
    void clearList();

    BackupTable m_table;
    bool m_busy = false;
    QPushButton* m_backUp = nullptr;
    QPushButton* m_restore = nullptr;
    QTableWidget* m_list = nullptr;
    QLabel* m_operation = nullptr;
    QLabel* m_status = nullptr;
    QProgressBar* m_progress = nullptr;
};

} // namespace ordalis
