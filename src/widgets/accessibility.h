#pragma once

class QWidget;

namespace ordalis {

// What assistive tools (screen readers, automation over the accessibility bus) see of the
// program's windows, on top of what Qt gives every widget:
// - the dialogs, pages and other containers of the program (its own classes, plain widgets and
//   group boxes) list only the children that are not hidden, so a control put away is not exposed
//   at 0 x 0;
// - a drop-down list is named by its accessible name or else by the label whose buddy it is, never
//   by its current entry (its entry stays its value);
// - the wall picture is a named graphic ("Display Physical Layout" unless its owner names it)
//   whose description says which display is highlighted.
// Called once, after the application object exists and before any window is made.
void installAccessibility();

} // namespace ordalis
