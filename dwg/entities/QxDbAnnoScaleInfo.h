// Marks that older files leave on decomposed copies of annotative objects:
// the extended data naming the decomposition and the scale-info xrecord of
// the copy's extension dictionary.
#pragma once

#include "dwg/core/QxDbObjectId.h"
#include "runtime/memory/QxSmartPtr.h"

class QxDbEntityImpl;
class QxResBuf;

// The extended data of the first decomposition application the entity
// carries ("AcadAnnotativeDecomposition", "AcadAnnotativeMTextDecomposition",
// "AcadNonAnnoHatchDecomposition"); null when it carries none.
QxSmartPtr<QxResBuf> qxDbAnnotativeDecompositionRecord(const QxDbEntityImpl* entity);

// The scale named by the first item of the object's
// "ASDK_XREC_ANNO_SCALE_INFO" xrecord; with `second`, the id of the next
// item goes there. Null without an extension dictionary or the xrecord;
// an entry of another class throws eNotThatKindOfClass. A first item
// that names no object (of this database) unerases the object and gives
// null.
QxDbObjectId qxDbAnnoScaleInfoScaleId(QxDbObjectId objectId, QxDbObjectId* second = nullptr);
