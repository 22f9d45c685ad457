// The layout updater: a database reactor, one for the whole process, that
// copies later changes of the space header variables (limits, extents,
// insertion base, PLIMCHECK/LIMCHECK, PSLTSCALE, PUCSNAME) into the model
// layout or the layout of the paper-space block. Activating a layout does
// the opposite direction.
#pragma once

class QxDbDatabaseReactor;

// The shared updater; its reference operations do nothing.
QxDbDatabaseReactor* qxLayoutUpdater();
