#pragma once

#include <QList>

class QWidget;

namespace ordalis {

// Sets the Tab order of root's controls: first, in the order given, then every other control
// below root in reading order (top to bottom, and left to right along a line). A control is a
// widget that takes focus from Tab; the controls inside it (a list's cells, a drop-down's edit)
// and dialogs lying inside root keep their own order.
void orderTabByLayout(QWidget& root, const QList<QWidget*>& first = {});

} // namespace ordalis
