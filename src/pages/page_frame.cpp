/*
 * Provides the common frame of every page: a fixed 400 by 300 dialog-unit dialog with the maker
 * logo, a panel of picture items leading to the pages, a title, About and Exit buttons and an
 * optional status line. Panel items ignore the mouse, so the frame tests clicks on them itself, in
 * its own coordinates. Both that test and a keyboard press pass isPanelItemClickable before
 * postPageRequest emits pageRequested. Escape does nothing, the window's close becomes an Exit
 * request, and a moved inner page asks to be followed.
 */
#include "pages/page_frame.h"

#include "app/ctavrin_app.h"
#include "link/serial_link.h"
#include "pages/about_box.h"
#include "widgets/artwork.h"
#include "widgets/control_id.h"
#include "widgets/picture_button.h"
#include "widgets/tab_order.h"
#include "widgets/ui_context.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

namespace ordalis {

namespace {

constexpr int kRs232Position = 5;
constexpr int kBackUpPosition = 7;

bool panelItemShown(const CTavrinApp& app, int position)
{
    // Position 5 is hidden for connection kinds 2 and 3, and position 7 is shown only for models
    // up to 1. Every other item is always shown.
    if (position == kRs232Position)
        return app.ConnectionKind != 2 && app.ConnectionKind != 3;
    if (position == kBackUpPosition)
        return app.settings.DisplayModel.current <= 1;
    return true;
}

const PageInfo& infoOf(PageNumber number)
{
    const PageInfo* info = pageInfo(static_cast<int>(number));
    // An unknown number falls back to the first page's info, so m_info always refers to a listed
    // page.
    return info ? *info : kPages.front();
}

} // namespace

CPageFrame::CPageFrame(UiContext& ui, PageNumber number, QWidget* parent)
    : QDialog(parent), m_ui(ui), m_info(infoOf(number)), m_units(DialogUnits::dialogFont())
{
    // Every page but the home page lies inside the home page's window.
    if (number != PageNumber::Home) {
        // Qt::Widget makes the page a plain child of its parent rather than a window of its own.
        setWindowFlags(Qt::Widget);
        setAccessibleName(QString::fromLatin1(m_info.title));
    }

    const QFont dialogFont = DialogUnits::dialogFont();
    setFont(dialogFont);
    m_boldFont = dialogFont;
    m_boldFont.setBold(true);
    m_titleFont = DialogUnits::boldDialogFont(m_info.titleGrowth);

    DialogUnits::fillBackground(*this, kBackground);
    setFixedSize(m_units.size(400, 300));
    setMouseTracking(true);
    setCursor(Qt::ArrowCursor);

    auto* strip = new QWidget(this);
    setControlId(strip, FrameControl::BottomStrip);
    DialogUnits::fillBackground(*strip, QApplication::palette().color(QPalette::Button));
    strip->setGeometry(m_units.rect(0, 274, 400, 26));

    auto* logo = new QLabel(this);
    setControlId(logo, FrameControl::Logo);
    logo->setPixmap(artwork::makerLogo());
    logo->setGeometry(QRect(
        m_units.x(13), m_units.y(12), artwork::kMakerLogoSize.width(), artwork::kMakerLogoSize.height()));
    logo->setAttribute(Qt::WA_TransparentForMouseEvents);
    logo->setAccessibleName(QStringLiteral("Ordalis"));

    for (const PageInfo& page : kPages) {
        const int p = page.panelPosition;
        const auto picture = static_cast<artwork::PanelItem>(p);
        auto* item = new PictureButton(
            artwork::panelLabel(picture), artwork::panelItem(picture, page.number == number), this);
        setControlId(item, panelItemId(p));
        // Items stack at a pitch of 27 dialog units from y 59: position 1 at 59, position 7 at
        // 221. Positions are 1-based and index m_panelItems from 0.
        item->setGeometry(QRect(m_units.x(12), m_units.y(59 + 27 * (p - 1)), artwork::kPanelItemSize.width(),
            artwork::kPanelItemSize.height()));
        // The page tests the items itself, in its own coordinates; the keyboard and assistive tools
        // press them as buttons. The page's own item leads nowhere.
        item->setAttribute(Qt::WA_TransparentForMouseEvents);
        item->setEnabled(page.number != number);
        connect(item, &PictureButton::clicked, this, [this, p, goTo = page.goTo] {
            // Tested again on press, since visibility can change after the connection was made.
            if (isPanelItemClickable(p))
                postPageRequest(goTo);
        });
        m_panelItems[p - 1] = item;
    }

    auto* separator = new QFrame(this);
    setControlId(separator, FrameControl::Separator);
    separator->setFrameShape(QFrame::VLine);
    separator->setFrameShadow(QFrame::Sunken);
    separator->setGeometry(m_units.rect(116, 0, 2, 256));

    QLabel* title
        = addLabel(m_info.titleId, QString::fromLatin1(m_info.title), m_units.rect(124, 8, 200, 18));
    title->setFont(m_titleFont);

    QPushButton* about = addButton(
        static_cast<int>(FrameControl::About), QStringLiteral("About"), m_units.rect(10, 280, 50, 14));
    connect(about, &QPushButton::clicked, this, &CPageFrame::openAboutBox);
    QPushButton* exit = addButton(m_info.exitId, QStringLiteral("Exit"), m_units.rect(326, 280, 50, 14));
    connect(exit, &QPushButton::clicked, this, [this] { onExit(); });

    if (m_info.hasStatusLine) {
        m_statusLine = addLabel(
            static_cast<int>(FrameControl::StatusLine), QString(), m_units.rect(207, 280, 109, 14));
        m_statusLine->setAlignment(Qt::AlignCenter);
        m_statusLine->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        m_statusLine->setAccessibleName(QStringLiteral("Status"));
    }

    // Items are shown or hidden for the current connection kind and model.
    updatePanelItems();
    // A page starts without the serial port; the next exchange opens it again.
    SerialLink(m_ui.app).close();
}

CPageFrame::~CPageFrame() = default;

CTavrinApp& CPageFrame::app() const
{
    return m_ui.app;
}

void CPageFrame::updatePanelItems()
{
    for (const PageInfo& page : kPages) {
        const int p = page.panelPosition;
        m_panelItems[p - 1]->setVisible(panelItemShown(m_ui.app, p));
    }
}

bool CPageFrame::isPanelItemClickable(int position) const
{
    // Out-of-range positions, the page's own item and hidden items are never clickable.
    if (position < 1 || position > static_cast<int>(m_panelItems.size()))
        return false;
    return position != m_info.panelPosition && panelItemShown(m_ui.app, position)
        && !m_panelItems[position - 1]->isHidden();
}

void CPageFrame::showStatus(const QString& text, const QColor& colour)
{
    // The colour is kept even when the page has no status line.
    StatusColour = colour;
    if (!m_statusLine)
        return;
    QPalette ink = m_statusLine->palette();
    ink.setColor(QPalette::WindowText, colour);
    m_statusLine->setPalette(ink);
    m_statusLine->setText(text);
    m_statusLine->setAccessibleDescription(text);
}

void CPageFrame::showStatus(const StatusLine& line)
{
    // Succeeded is green and Failed red. Running, like any other value, is blue.
    switch (line.colour) {
    case StatusColour::Succeeded:
        showStatus(line.text, QColor(0, 255, 0));
        return;
    case StatusColour::Failed:
        showStatus(line.text, QColor(255, 0, 0));
        return;
    case StatusColour::Running:
        break;
    }
    showStatus(line.text, QColor(0, 0, 255));
}

// Left empty, so Escape and any reject call never close a page.
void CPageFrame::reject()
{
}

// Left empty as well, so accept never closes a page.
void CPageFrame::accept()
{
}

void CPageFrame::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    auto* button = qobject_cast<QAbstractButton*>(focusWidget());
    // Enter clicks the focused button only when it is enabled, not checkable and inside this page;
    // other keys go to QDialog.
    if (enter && button && !button->isCheckable() && isAncestorOf(button) && button->isEnabled()) {
        button->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CPageFrame::showEvent(QShowEvent* event)
{
    // The tab order is set once, on the first show, from the laid-out positions, with the panel
    // items passed in.
    if (!m_tabOrdered) {
        m_tabOrdered = true;
        orderTabByLayout(*this, QList<QWidget*>(m_panelItems.begin(), m_panelItems.end()));
    }
    QDialog::showEvent(event);
}

void CPageFrame::postPageRequest(PageAction action)
{
    // aboutToLeave runs only for actions that map to a page, and before the request is emitted.
    if (pageForAction(static_cast<int>(action)))
        aboutToLeave(action);
    emit pageRequested(static_cast<int>(m_info.number), static_cast<int>(action));
}

void CPageFrame::onExit()
{
    postPageRequest(PageAction::Exit);
}

void CPageFrame::openAboutBox()
{
    CABOUTDLG about(this);
    about.exec();
}

QPushButton* CPageFrame::addButton(int id, const QString& text, const QRect& rect)
{
    auto* button = new QPushButton(text, this);
    setControlId(button, id);
    button->setFont(m_boldFont);
    // Not auto default, so focus on a button does not make it the dialog's default.
    button->setAutoDefault(false);
    button->setGeometry(rect);
    return button;
}

QLabel* CPageFrame::addLabel(int id, const QString& text, const QRect& rect)
{
    auto* label = new QLabel(text, this);
    setControlId(label, id);
    label->setFont(m_boldFont);
    label->setGeometry(rect);
    return label;
}

int CPageFrame::clickableItemAt(const QPoint& pos) const
{
    for (const PageInfo& page : kPages) {
        const int p = page.panelPosition;
        if (isPanelItemClickable(p) && m_panelItems[p - 1]->geometry().contains(pos))
            return p;
    }
    // Returns the 1-based position under pos, or 0 when no clickable item is there.
    return 0;
}

void CPageFrame::updateCursor(const QPoint& pos)
{
    // Set either way: a page inherits the cursor of the home page under it.
    setCursor(clickableItemAt(pos) != 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void CPageFrame::mouseMoveEvent(QMouseEvent* event)
{
    updateCursor(event->position().toPoint());
    QDialog::mouseMoveEvent(event);
}

void CPageFrame::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        updateCursor(event->position().toPoint());
    QDialog::mousePressEvent(event);
}

void CPageFrame::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        const QPoint pos = event->position().toPoint();
        for (const PageInfo& page : kPages) {
            const int p = page.panelPosition;
            // Uses the same clickability test as the cursor, so the pointing hand shows exactly
            // where a release leads somewhere.
            if (isPanelItemClickable(p) && m_panelItems[p - 1]->geometry().contains(pos))
                postPageRequest(page.goTo);
        }
    }
    QDialog::mouseReleaseEvent(event);
}

void CPageFrame::closeEvent(QCloseEvent* event)
{
    // The window's close command is "Exit"; the page itself closes only when the home
    // page takes it down.
    event->ignore();
    onExit();
}

void CPageFrame::moveEvent(QMoveEvent* event)
{
    QDialog::moveEvent(event);
    // Only a visible inner page asks to be followed, so moves before it is shown post nothing.
    if (m_info.number != PageNumber::Home && isVisible())
        postPageRequest(PageAction::Follow);
}

} // namespace ordalis
