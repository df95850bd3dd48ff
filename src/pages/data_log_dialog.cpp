/*
 * Builds a modal list of the console's data log, one row per line that dataLogLines makes from the
 * send and receive logs. Every row gets the same width hint: the widest line plus one average
 * character. The horizontal scroll bar therefore covers the longest line and no more, and
 * horizontalExtent reports that width.
 */
#include "pages/data_log_dialog.h"

#include "app/wall_model.h"
#include "rules/console_rules.h"
#include "widgets/control_id.h"
#include "widgets/dialog_units.h"

#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>

namespace ordalis {

RCVBox::RCVBox(const ConsoleState& console, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("Ordalis"));
    setModal(true);
    const QFont dialogFont = DialogUnits::dialogFont();
    setFont(dialogFont);
    const DialogUnits units(dialogFont);
    setFixedSize(units.size(340, 210));

    auto* title = new QLabel(QStringLiteral("Comment about the sending/receiving data"), this);
    setControlId(title, DataLogControl::Title);
    title->setFont(DialogUnits::boldDialogFont(6));
    title->setGeometry(units.rect(8, 6, 324, 18));

    m_list = new QListWidget(this);
    setControlId(m_list, DataLogControl::List);
    m_list->setAccessibleName(title->text());
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_list->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setGeometry(units.rect(8, 28, 324, 154));

    const QStringList lines = dataLogLines(console.SendLog, console.ReceiveLog);
    const QFontMetrics metrics(m_list->font());
    int widest = 0;
    for (const QString& line : lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    m_extent = widest + metrics.averageCharWidth();
    // Every row as wide as the extent: the list scrolls over exactly that width.
    const int rowHeight = metrics.height() + 2;
    // Each item is created in the list and owned by it.
    for (const QString& line : lines) {
        auto* item = new QListWidgetItem(line, m_list);
        item->setSizeHint(QSize(m_extent, rowHeight));
    }

    auto* exit = new QPushButton(QStringLiteral("Exit"), this);
    setControlId(exit, DataLogControl::Exit);
    // Exit is the default button, so Enter closes the dialog. Either way exec returns rejected.
    exit->setDefault(true);
    exit->setGeometry(units.rect(282, 188, 50, 14));
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
}

} // namespace ordalis
