/*
 * A QAccessible factory replaces Qt's default interfaces for a few kinds of widget: plain QWidget
 * containers, non-checkable group boxes made directly as QGroupBox, the program's own container
 * classes, QComboBox and the wall picture. The container interfaces rebuild their list of visible,
 * non-window, non-menu children on every query, so childCount, child and indexOfChild stay
 * consistent as controls are shown or hidden. The factory answers only when the requested class
 * key matches the widget's most derived class. The exception is QComboBox, which it takes under
 * that key whatever the object's exact class. installAccessibility registers the factory once,
 * guarded by a static flag.
 */
#include "widgets/accessibility.h"

#include "widgets/wall_picture.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

namespace ordalis {

namespace {

// A child is listed only if it is a widget that is not a separate window, not hidden and not a
// menu. QObject children that are not widgets drop out as well.
bool exposed(const QObject* object)
{
    const auto* widget = qobject_cast<const QWidget*>(object);
    return widget && !widget->isWindow() && !widget->isHidden() && !qobject_cast<const QMenu*>(widget);
}

QList<QWidget*> shownChildren(const QWidget* parent)
{
    QList<QWidget*> shown;
    // The order follows QObject::children(), so child(i) and indexOfChild agree as long as the
    // children do not change between calls.
    for (QObject* child : parent->children()) {
        if (exposed(child))
            shown.append(static_cast<QWidget*>(child));
    }
    return shown;
}

// The program's own containers: the children Qt would list, less the hidden ones.
class ShownChildrenAccessible : public QAccessibleWidget
{
public:
    using QAccessibleWidget::QAccessibleWidget;

    // Each call recomputes the visible list. Nothing is cached, so a control hidden between
    // queries disappears at once.
    int childCount() const override { return int(shownChildren(widget()).size()); }

    QAccessibleInterface* child(int index) const override
    {
        const QList<QWidget*> shown = shownChildren(widget());
        // Out-of-range indices, negative ones included, give nullptr.
        return index >= 0 && index < shown.size() ? QAccessible::queryAccessibleInterface(shown[index])
                                                  : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // A child that is not one of the shown widgets, or not a widget at all, gives -1 from
        // QList::indexOf.
        return child ? int(shownChildren(widget()).indexOf(qobject_cast<QWidget*>(child->object()))) : -1;
    }
};

// A group of controls (not a checkable one, which Qt gives a check box of its own), named by its title.
class GroupAccessible : public ShownChildrenAccessible
{
public:
    explicit GroupAccessible(QGroupBox* group) : ShownChildrenAccessible(group, QAccessible::Grouping) { }

    QString text(QAccessible::Text type) const override
    {
        const auto* group = static_cast<const QGroupBox*>(widget());
        // An explicit accessible name wins. Otherwise the title is used with every '&' removed, so
        // "&Output" becomes "Output".
        if (type == QAccessible::Name && group->accessibleName().isEmpty())
            return group->title().remove(QLatin1Char('&'));
        return ShownChildrenAccessible::text(type);
    }
};

// Looks among the direct QLabel children of the widget's parent for the label whose buddy is this
// widget, and returns its text without '&'. The result is empty if there is no parent or no such
// label.
QString buddyText(const QWidget* widget)
{
    if (const QWidget* parent = widget->parentWidget()) {
        for (const QLabel* label : parent->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
            if (label->buddy() == widget)
                return label->text().remove(QLatin1Char('&'));
        }
    }
    return {};
}

// A drop-down list: named by what it chooses, with the entry shown as its value; it opens and
// closes its list on the press action.
class DropDownAccessible : public QAccessibleWidget
{
public:
    explicit DropDownAccessible(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) { }

    QComboBox* combo() const { return static_cast<QComboBox*>(widget()); }

    QString text(QAccessible::Text type) const override
    {
        switch (type) {
        case QAccessible::Name:
            return combo()->accessibleName().isEmpty() ? buddyText(combo()) : combo()->accessibleName();
        case QAccessible::Value:
            // An editable combo reports what is typed in its line edit, which can differ from the
            // selected entry.
            return combo()->isEditable() ? combo()->lineEdit()->text() : combo()->currentText();
        default:
            return QAccessibleWidget::text(type);
        }
    }

    // The drop-down list itself, while it is open.
    int childCount() const override { return combo()->view() && combo()->view()->isVisible() ? 1 : 0; }
    QAccessibleInterface* child(int index) const override
    {
        // Index 0 is valid only while the popup view exists and is visible.
        return index == 0 && childCount() == 1 ? QAccessible::queryAccessibleInterface(combo()->view())
                                               : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child && childCount() == 1 && child->object() == combo()->view() ? 0 : -1;
    }

    QStringList actionNames() const override { return {pressAction(), showMenuAction()}; }
    void doAction(const QString& action) override
    {
        // The press action and the show-menu action both toggle the popup. Any other action is
        // ignored.
        if (action != pressAction() && action != showMenuAction())
            return;
        if (combo()->view()->isVisible())
            combo()->hidePopup();
        else
            combo()->showPopup();
    }
};

class WallPictureAccessible : public QAccessibleWidget
{
public:
    explicit WallPictureAccessible(CTestPatternCtrl* picture)
        : QAccessibleWidget(picture, QAccessible::Graphic)
    {
    }

    QString text(QAccessible::Text type) const override
    {
        const auto* picture = static_cast<const CTestPatternCtrl*>(widget());
        switch (type) {
        case QAccessible::Name:
            return picture->accessibleName().isEmpty() ? QStringLiteral("Display Physical Layout")
                                                       : picture->accessibleName();
        case QAccessible::Description:
            return picture->highlightDescription();
        default:
            return QAccessibleWidget::text(type);
        }
    }
};

bool isOwnClass(const QMetaObject* meta)
{
    // Own classes are recognised by a className() starting with the 9 characters "ordalis::", the
    // namespace-qualified name that moc records.
    return qstrncmp(meta->className(), "ordalis::", 9) == 0;
}

QAccessibleInterface* accessibleFor(const QString& key, QObject* object)
{
    // Null and non-widget objects get nullptr, leaving them to other factories and Qt's defaults.
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    // This branch is chosen by the key, not by the object's exact class. Qt asks factories with
    // each class name up the hierarchy, so a QComboBox subclass reaches it when the key
    // "QComboBox" comes up.
    if (key == QLatin1String("QComboBox"))
        return new DropDownAccessible(static_cast<QComboBox*>(widget));
    const QMetaObject* meta = object->metaObject();
    // Plain containers and groups made in place list only the controls shown too.
    if (key == QLatin1String(meta->className()) && !widget->isWindow()) {
        if (meta == &QWidget::staticMetaObject)
            return new ShownChildrenAccessible(widget, QAccessible::Pane);
        // Checkable group boxes keep Qt's interface, which exposes their check box.
        if (meta == &QGroupBox::staticMetaObject && !static_cast<QGroupBox*>(widget)->isCheckable())
            return new GroupAccessible(static_cast<QGroupBox*>(widget));
    }
    // Answered for the most derived class only, so a class's own interface is never shadowed.
    if (key != QLatin1String(meta->className()) || !isOwnClass(meta))
        return nullptr;
    if (auto* picture = qobject_cast<CTestPatternCtrl*>(widget))
        return new WallPictureAccessible(picture);
    // A container of ours: its first class that is Qt's own is a plain widget or a dialog.
    const QMetaObject* base = meta;
    // Walks up past every ordalis:: class to the first Qt class. For example, an own page derived
    // from another own class built on QWidget ends at QWidget's meta object.
    while (base && isOwnClass(base))
        base = base->superClass();
    // An own dialog takes the Dialog role when it is a top-level window, and the Pane role when it
    // is embedded as a child.
    if (base == &QDialog::staticMetaObject)
        return new ShownChildrenAccessible(
            widget, widget->isWindow() ? QAccessible::Dialog : QAccessible::Pane);
    if (base == &QWidget::staticMetaObject)
        return new ShownChildrenAccessible(widget, QAccessible::Pane);
    // Own classes built on any other Qt class get nullptr here and keep the interface Qt finds
    // under later keys.
    return nullptr;
}

} // namespace

void installAccessibility()
{
    // The static flag makes repeated calls do nothing, so the factory is registered once.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(&accessibleFor);
}

} // namespace ordalis
