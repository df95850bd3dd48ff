/*
 * Shows the command catalogue as a modal grid of cells, one CommandCell per catalogue entry,
 * labelled for the display model read when the dialog opens. Pointing at a cell, pressing on it or
 * tabbing to it emits pointed, which fills the help panel. Clicking a cell runs pick, which stores
 * the command's three-character code in the console state and ends exec with a code for the
 * command's class. One more cell is created hidden and unconnected, so the ids keep the template's
 * layout.
 */
#include "pages/command_sets_dialog.h"

#include "app/ctavrin_app.h"
#include "app/project_id.h"
#include "protocol/command_catalogue.h"
#include "widgets/control_id.h"
#include "widgets/dialog_units.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace ordalis {

namespace {

// Cells 0-41 take consecutive ids from FirstCell. From cell 42 the ids restart at kSecondRunId,
// which leaves 1067-1087 unused.
constexpr int kCellsBeforeGap = 42; // 1025-1066; the rest start at 1088
constexpr int kSecondRunId = 1088;

// In dialog units: the cells 38 x 13 on a pitch of 41 x 16, from (8, 8).
QRect cellUnits(int index)
{
    // Seven cells per row, filled row by row. Cell 9 is column 2, row 1, so it lands at (90, 24).
    // Cell 55, the hidden one, lands at (254, 120), still above the help panel at y 140.
    return {8 + (index % CCMDBox::kPerRow) * 41, 8 + (index / CCMDBox::kPerRow) * 16, 38, 13};
}

QString fromCatalogue(std::string_view text)
{
    // The view need not end in a terminator, so its length is passed explicitly.
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace

int commandCellId(int index)
{
    // Example: cell 41 gives 1025 + 41 = 1066, cell 42 gives 1088 + 42 - 42 = 1088, and cell 54
    // gives 1100.
    return index < kCellsBeforeGap ? static_cast<int>(CommandSetsControl::FirstCell) + index
                                   : kSecondRunId + index - kCellsBeforeGap;
}

CommandCell::CommandCell(int index, const QString& text, QWidget* parent)
    : QAbstractButton(parent), m_index(index)
{
    setText(text);
    setCursor(Qt::PointingHandCursor);
    // Strong focus lets Tab reach every cell, and focusInEvent then shows that cell's help.
    setFocusPolicy(Qt::StrongFocus);
}

void CommandCell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    // Shrunk by one pixel so the right and bottom edges of the border fall inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.drawText(rect(), Qt::AlignCenter, text());
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        // Inset two pixels so the focus frame sits inside the border.
        focus.rect = rect().adjusted(2, 2, -2, -2);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

void CommandCell::enterEvent(QEnterEvent* event)
{
    // Emitted before the base handling, so the help changes as soon as the pointer arrives.
    emit pointed(m_index);
    QAbstractButton::enterEvent(event);
}

void CommandCell::mousePressEvent(QMouseEvent* event)
{
    // A press points again; showHelp drops it if the help already shows this cell.
    emit pointed(m_index);
    QAbstractButton::mousePressEvent(event);
}

void CommandCell::focusInEvent(QFocusEvent* event)
{
    emit pointed(m_index);
    QAbstractButton::focusInEvent(event);
}

CCMDBox::CCMDBox(CTavrinApp& app, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_app(app)
{
    setWindowTitle(QStringLiteral("Command Sets"));
    setModal(true);
    const QFont dialogFont = DialogUnits::dialogFont();
    setFont(dialogFont);
    const DialogUnits units(dialogFont);
    setFixedSize(units.size(300, 262));

    // The project id is reset before the model row is read. m_modelRow then stays fixed for the
    // dialog's life, so every label, help text and pick follows the model that was current at
    // opening.
    ResetProjectId(m_app);
    m_modelRow = m_app.settings.DisplayModel.current;

    for (const CatalogueEntry& entry : kCommandCatalogue) {
        const int index = entry.index;
        auto* cell = new CommandCell(index, fromCatalogue(catalogueCell(entry, m_modelRow)), this);
        setControlId(cell, commandCellId(index));
        cell->setGeometry(units.rect(cellUnits(index)));
        connect(cell, &CommandCell::pointed, this, &CCMDBox::showHelp);
        // The index is captured by value, so each cell's click picks its own entry.
        connect(cell, &QAbstractButton::clicked, this, [this, index] { pick(index); });
    }
    // The template's 56th cell, never shown.
    auto* spare = new CommandCell(kCells, QString(), this);
    setControlId(spare, CommandSetsControl::HiddenCell);
    spare->setGeometry(units.rect(cellUnits(kCells)));
    spare->hide();

    m_help = new QLabel(this);
    setControlId(m_help, CommandSetsControl::Help);
    // Plain text, so catalogue help is never read as markup.
    m_help->setTextFormat(Qt::PlainText);
    m_help->setWordWrap(true);
    m_help->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_help->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_help->setGeometry(units.rect(8, 140, 284, 82));
    m_help->setAccessibleName(QStringLiteral("Help"));

    auto* note
        = new QLabel(QStringLiteral("Note: Some commands may not be supported for specific models."), this);
    note->setGeometry(units.rect(8, 226, 284, 10));

    auto* exit = new QPushButton(QStringLiteral("Exit"), this);
    setControlId(exit, CommandSetsControl::Exit);
    // Not auto default, so taking the focus does not make Exit the button that Enter presses.
    exit->setAutoDefault(false);
    exit->setGeometry(units.rect(242, 242, 50, 14));
    // Exit rejects, so exec returns 0.
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    // No help before the operator points at a cell: the focus starts on "Exit", and Tab goes on
    // to the first cell.
    exit->setFocus();
}

void CCMDBox::showHelp(int index)
{
    // A repeat of the shown cell is dropped, so moving within a cell or pressing it does not reset
    // the text. An index outside 0-54 is ignored.
    if (index == m_helpIndex || index < 0 || index >= kCells)
        return;
    m_helpIndex = index;
    const CatalogueEntry& entry = kCommandCatalogue[std::size_t(index)];
    // An entry the model does not offer still gets help text: "Not Available!".
    const QString text = isOfferedForModel(entry, m_modelRow)
        ? fromCatalogue(helpTextForModel(entry, m_modelRow))
        : QStringLiteral("Not Available!");
    m_help->setText(text);
    m_help->setAccessibleDescription(text);
}

void CCMDBox::pick(int index)
{
    const CatalogueEntry& entry = kCommandCatalogue[std::size_t(index)];
    // A cell not offered for the model does nothing, and the dialog stays open.
    if (!isOfferedForModel(entry, m_modelRow))
        return;
    // The code handed to the console is the first three characters of the entry's help text.
    m_app.console.ChosenCommand = fromCatalogue(entry.help.substr(0, 3));
    switch (entry.commandClass) {
    case CommandClass::ReadOnly:
        done(2);
        return;
    case CommandClass::WriteOnly:
        done(3);
        return;
    case CommandClass::ReadWrite:
        break;
    }
    // ReadWrite ends here, giving exec 1.
    done(1);
}

} // namespace ordalis
