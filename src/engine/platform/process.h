#pragma once
// Whether a process of this machine is still running, for telling a live lock holder from the
// lock of a run that ended without removing it.

#include <QtGlobal>

namespace tx::platform {

// True while the process with this id runs (also when it belongs to another user); false when
// no such process exists.
bool ProcessIsAlive(qint64 processId);

}  // namespace tx::platform
