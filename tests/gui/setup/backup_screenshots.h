#pragma once

#include <QString>

namespace ordalis {

// The Back Up / Restore page against a simulated 3 x 3 wall on a pseudo-terminal: after a load
// from the displays, and during a restore. False when a picture could not be written.
bool shootBackupPage(const QString& folder);

} // namespace ordalis
