// The layout operations of a drawing database: finding, creating,
// renaming, erasing and making layouts current, and the repair of the
// layouts of a drawing just read. Each layout lives in the layout
// dictionary and owns a block: the model layout model space, the current
// paper layout "*Paper_Space". Changes are announced to the reactors of
// the layout manager (QxDbLayoutManager.h).
#pragma once

#include "dwg/core/QxDbObjectId.h"

#include <cstdint>

class QxDbDatabase;
class QxString;

// Makes the layout current: its block becomes the paper-space block when it
// is a paper layout, TILEMODE follows and its values go into the header.
// Nothing when it is current already. By name: eSetFailed for a name the
// dictionary lacks.
void qxDbMakeLayoutCurrent(QxDbDatabase* database, QxDbObjectId layoutId);
void qxDbMakeLayoutCurrent(QxDbDatabase* database, const QxString& name);
// The name of the layout of the active block (with `allowModel`) or of the
// paper-space block; empty when the dictionary does not hold it.
QxString qxDbActiveLayoutName(QxDbDatabase* database, bool allowModel);
// Model space when TILEMODE is on, else the paper-space block.
QxDbObjectId qxDbActiveLayoutBlockId(QxDbDatabase* database);
// The layout of that name (case ignored); null when absent.
QxDbObjectId qxDbFindLayout(QxDbDatabase* database, const QxString& name);
// Erases the layout and its block; a current paper layout hands over to the
// last other paper layout added. eInvalidKey, eDelIsModelSpace,
// eDelLastLayout.
void qxDbEraseLayout(QxDbDatabase* database, const QxString& name);
// A new paper layout with a new paper-space block (into `blockId` when
// given); a name in use becomes "Layout<n>".
QxDbObjectId qxDbNewLayout(QxDbDatabase* database, const QxString& name, QxDbObjectId* blockId = nullptr);
std::uint32_t qxDbLayoutCount(QxDbDatabase* database);
// eRenameIsModelSpace, eRenameInvalidLayoutName, eRenameLayoutAlreadyExists.
void qxDbRenameLayout(QxDbDatabase* database, const QxString& oldName, const QxString& newName);
// The work of every current-layout change (no switched notice).
void qxDbSwitchLayout(QxDbDatabase* database, QxDbObjectId newLayoutId, QxDbObjectId oldLayoutId);
// Undo of a recorded switch: TILEMODE follows `layoutId` again (announced
// on both sides). Nothing for an id that opens as no layout.
void qxDbRestoreCurrentLayout(QxDbDatabase* database, QxDbObjectId layoutId);
// Brings the layouts of a drawing just read to a sound state: only layouts
// in the dictionary, each bound to its block both ways, a model and a paper
// layout, tab orders 0, 1, 2 ...
void qxDbRepairLayouts(QxDbDatabase* database);
