#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QSet>
#include <QTest>
#include <QTextEdit>

#include <algorithm>
#include <string>
#include <vector>

namespace ordalis::test {

// What every control of a page or dialog must offer the keyboard and assistive tools, checked by
// accessibilityFaults() on a shown page or dialog:
// - Every visible push button, picture button, radio, check box, drop-down list, edit, slider, spin
//   box, list and table, and every other widget that takes focus from Tab, has a non-empty accessible name:
//   its caption, else the label beside it (QLabel::setBuddy), else setAccessibleName. A drop-down list is
//   named by its label, never by its current entry. A control that shows only a picture says what it does.
// - Every one of them that is enabled takes focus from Tab and is reached by pressing Tab from the
//   first, and Tab comes round again: lists and tables do not keep it (makeReportList). The pages
//   and dialogs order Tab by position (orderTabByLayout); nothing else is needed for that.
// - A hidden control is not exposed to assistive tools (installAccessibility does it for the
//   program's own dialogs, pages and containers).
// A status line is named "Status" and carries its text as its description.

inline bool isControl(const QWidget* widget)
{
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QComboBox*>(widget)
        || qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QAbstractSlider*>(widget)
        || qobject_cast<const QAbstractSpinBox*>(widget) || qobject_cast<const QAbstractItemView*>(widget)
        || qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget)
        || (widget->focusPolicy() & Qt::TabFocus);
}

// The controls below root, in creation order: not those inside another control (a drop-down's edit,
// a table's header) nor those of a dialog or page lying inside root.
inline void collectControls(const QWidget& parent, QList<QWidget*>& controls)
{
    for (QWidget* child : parent.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow() || qobject_cast<QDialog*>(child))
            continue;
        if (isControl(child))
            controls.append(child);
        else
            collectControls(*child, controls);
    }
}

inline QString describe(const QWidget* widget)
{
    QString text;
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        text = button->text();
    return QStringLiteral("%1 %2 \"%3\"")
        .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName(), text);
}

// The control a focused widget belongs to (a drop-down's edit belongs to the drop-down).
inline QWidget* owningControl(QWidget* focused, const QWidget& root)
{
    QWidget* owner = focused;
    for (QWidget* up = focused; up && up != &root; up = up->parentWidget()) {
        if (isControl(up))
            owner = up;
    }
    return owner;
}

inline void collectExposed(QAccessibleInterface* iface, int depth, QList<QAccessibleInterface*>& exposed)
{
    if (!iface || depth > 8)
        return;
    const QAccessible::Role role = iface->role();
    // The cells of lists and tables are no controls of their own.
    if (role == QAccessible::Table || role == QAccessible::List || role == QAccessible::Tree)
        return;
    for (int i = 0; i < iface->childCount(); ++i) {
        if (QAccessibleInterface* child = iface->child(i)) {
            exposed.append(child);
            collectExposed(child, depth + 1, exposed);
        }
    }
}

// Every way root (a shown page or dialog) falls short of the conventions above; empty when none.
inline std::vector<std::string> accessibilityFaults(QWidget& root)
{
    std::vector<std::string> faults;
    const auto fault = [&](const QString& text) { faults.push_back(text.toStdString()); };

    QList<QAccessibleInterface*> exposed;
    collectExposed(QAccessible::queryAccessibleInterface(&root), 0, exposed);
    QSet<QObject*> exposedObjects;
    for (QAccessibleInterface* iface : exposed) {
        exposedObjects.insert(iface->object());
        auto* widget = qobject_cast<QWidget*>(iface->object());
        if (widget && !widget->isVisible())
            fault(QStringLiteral("hidden %1 is exposed").arg(describe(widget)));
    }

    QList<QWidget*> controls;
    collectControls(root, controls);
    QList<QWidget*> tabStops;
    QMap<QWidget*, QList<QWidget*>> radioGroups;
    for (QWidget* control : controls) {
        if (!control->isVisible())
            continue;
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(control);
        const QString name = iface ? iface->text(QAccessible::Name) : QString();
        if (name.trimmed().isEmpty())
            fault(QStringLiteral("%1 has no accessible name").arg(describe(control)));
        if (const auto* combo = qobject_cast<QComboBox*>(control)) {
            if (!combo->currentText().isEmpty() && name == combo->currentText())
                fault(QStringLiteral("%1 is named by its entry \"%2\"").arg(describe(control), name));
        }
        if (!exposedObjects.contains(control))
            fault(QStringLiteral("%1 is not exposed to assistive tools").arg(describe(control)));
        if (!control->isEnabled())
            continue;
        // Radio buttons of one group are one Tab stop; the arrow keys move between them.
        if (const auto* radio = qobject_cast<const QAbstractButton*>(control);
            radio && radio->isCheckable() && radio->autoExclusive()) {
            radioGroups[control->parentWidget()].append(control);
            continue;
        }
        if (control->focusPolicy() & Qt::TabFocus)
            tabStops.append(control);
        else
            fault(QStringLiteral("%1 takes no focus from Tab").arg(describe(control)));
    }
    for (const QList<QWidget*>& group : radioGroups) {
        const auto stop = std::find_if(group.begin(), group.end(),
            [](const QWidget* radio) { return radio->focusPolicy() & Qt::TabFocus; });
        if (stop == group.end())
            fault(QStringLiteral("no radio button of %1 takes focus from Tab").arg(describe(group.front())));
        else
            tabStops.append(*stop);
    }
    if (tabStops.isEmpty())
        return faults;

    // Tab from the first control round to it again, by key presses as the operator makes them.
    QWidget* window = root.window();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window, 1000)) {
        fault(QStringLiteral("the window could not be made active"));
        return faults;
    }
    QWidget* start = tabStops.front();
    start->setFocus(Qt::TabFocusReason);
    QSet<QWidget*> reached {start};
    const qsizetype limit = 2 * tabStops.size() + 10;
    QWidget* last = start;
    bool roundTrip = false;
    for (qsizetype step = 0; step < limit; ++step) {
        QWidget* focused = QApplication::focusWidget();
        if (!focused) {
            fault(QStringLiteral("Tab after %1 left no control with the focus").arg(describe(last)));
            return faults;
        }
        QTest::keyClick(focused, Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        if (!now) {
            fault(QStringLiteral("Tab after %1 left no control with the focus").arg(describe(last)));
            return faults;
        }
        now = owningControl(now, root);
        if (now == start) {
            roundTrip = true;
            break;
        }
        if (now == last) {
            fault(QStringLiteral("Tab does not leave %1").arg(describe(now)));
            return faults;
        }
        reached.insert(now);
        last = now;
    }
    if (!roundTrip)
        fault(QStringLiteral("Tab from %1 does not come round to it again").arg(describe(start)));
    for (QWidget* control : tabStops) {
        if (!reached.contains(control))
            fault(QStringLiteral("%1 is not reached by Tab").arg(describe(control)));
    }
    return faults;
}

// The accessible name assistive tools read for a widget.
inline QString accessibleName(QWidget* widget)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
    return iface ? iface->text(QAccessible::Name) : QString();
}

inline QString accessibleText(QWidget* widget, QAccessible::Text text)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
    return iface ? iface->text(text) : QString();
}

// Presses a control through its accessible press action, as a screen reader does.
inline bool pressAccessibly(QWidget* widget)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
    QAccessibleActionInterface* actions = iface ? iface->actionInterface() : nullptr;
    if (!actions || !actions->actionNames().contains(QAccessibleActionInterface::pressAction()))
        return false;
    actions->doAction(QAccessibleActionInterface::pressAction());
    return true;
}

} // namespace ordalis::test
