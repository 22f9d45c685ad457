// Helpers the database and its filers share: the standard multiline
// style, layers and linetypes by their index in the table (proxy graphics
// name them so), and extended data of the application "ACAD" appended to
// an object.
#pragma once

#include "dwg/core/QxDbObjectId.h"

#include <cstdint>

class QxDbDatabase;
class QxDbMlineStyle;
class QxDbObject;
class QxResBuf;

// A new multiline style "Standard" (in no database yet) with the elements
// +0.5 and -0.5, both by layer with `linetypeId`; the "is not loaded"
// error when the multiline style class is not registered.
QxSmartPtr<QxDbMlineStyle> qxCreateStandardMlineStyle(QxDbObjectId linetypeId);

// The layer (linetype) at `index` of the database's layer (linetype)
// table, `defaultId` for an index the table does not hold. The table's
// open error or the wrong-class error is thrown.
QxDbObjectId qxLayerIdByIndex(std::uint16_t index, QxDbDatabase* database, QxDbObjectId defaultId);
QxDbObjectId qxLinetypeIdByIndex(std::uint16_t index, QxDbDatabase* database, QxDbObjectId defaultId);
// The index of a layer (linetype) in its table; 0xFFFF when the table does
// not hold it.
std::uint16_t qxLayerIndexOfId(QxDbObjectId id, QxDbDatabase* database);
std::uint16_t qxLinetypeIndexOfId(QxDbObjectId id, QxDbDatabase* database);

// Appends `chain` to the object's extended data of "ACAD" (started with
// 1001 "ACAD" when there is none) and takes the chain over: `chain` is
// null afterwards. Write access is not checked: the round-trip steps use
// it on objects being saved.
void qxAppendAcadXData(QxDbObject* object, QxSmartPtr<QxResBuf>& chain);
