/*
 * Orders Tab focus by where controls sit on screen. collectControls walks the widget tree below
 * root and takes each widget that accepts Tab focus. It goes deeper only into widgets that do not
 * accept it, so a control's own children are never collected. It also passes over windows, dialogs
 * and the widgets in skip, together with everything inside them. orderTabByLayout then sorts the
 * collected controls into lines, and chains setTabOrder over the caller's first widgets followed
 * by those lines.
 */
#include "widgets/tab_order.h"

#include <QDialog>
#include <QWidget>

#include <algorithm>

namespace ordalis {

namespace {

void collectControls(const QWidget& parent, const QList<QWidget*>& skip, QList<QWidget*>& controls)
{
    for (QWidget* child : parent.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow() || qobject_cast<QDialog*>(child) || skip.contains(child))
            continue;
        if (child->focusPolicy() & Qt::TabFocus)
            controls.append(child);
        else
            collectControls(*child, skip, controls);
    }
}

} // namespace

void orderTabByLayout(QWidget& root, const QList<QWidget*>& first)
{
    QList<QWidget*> rest;
    collectControls(root, first, rest);
    const auto place = [&root](const QWidget* widget) {
        // Positions are mapped into root's coordinates, so widgets with different parents compare
        // on one scale.
        return QRect(widget->mapTo(&root, QPoint(0, 0)), widget->size());
    };
    // A stable sort keeps tree order among controls with equal tops, and the line grouping below
    // relies on this top order.
    std::stable_sort(rest.begin(), rest.end(),
        [&](const QWidget* a, const QWidget* b) { return place(a).top() < place(b).top(); });

    // A control whose top lies above the middle of a line's first control is on that line.
    QList<QWidget*> ordered = first;
    for (qsizetype start = 0; start < rest.size();) {
        const int middle = place(rest[start]).center().y();
        qsizetype end = start + 1;
        // Example: a line's first control has top 10 and height 20, so middle is 20. A control
        // with top 18 joins that line, and one with top 25 starts the next line.
        while (end < rest.size() && place(rest[end]).top() < middle)
            ++end;
        std::stable_sort(rest.begin() + start, rest.begin() + end,
            [&](const QWidget* a, const QWidget* b) { return place(a).left() < place(b).left(); });
        ordered.append(rest.mid(start, end - start));
        start = end;
    }
    // With fewer than two widgets in total the loop does nothing and the existing order stays.
    for (qsizetype i = 1; i < ordered.size(); ++i)
        QWidget::setTabOrder(ordered[i - 1], ordered[i]);
}

} // namespace ordalis
