// System variables kept outside the drawing header: in the active viewport,
// the current layout, objects of the named objects dictionary or the host
// environment, or worked out from other values (QxDbSysVarNonHeader.def).
// Their registry entries require a database. Every set callback runs one
// frame: compare with the current value (an equal value does nothing),
// the early check, the opening undo marker (431), the will-change
// announcements (generic and editors), the store step, the changed
// announcements and the closing marker (430).
#pragma once

#include "dwg/core/QxDbObjectId.h"
#include "runtime/memory/QxSmartPtr.h"

#include <vector>

class QxDbAbstractViewportData;
class QxDbDatabase;
class QxDbObject;
class QxResBuf;
class QxString;

// Registers the variables of QxDbSysVarNonHeader.def in the registry
// (replacing the header entries of the five names both hold).
void qxDbRegisterNonHeaderSysVars();

// The object that holds the settings of the active viewport, open for
// read: with TILEMODE 1 the viewport table's first record named "*Active",
// with TILEMODE 0 the active viewport of the paper-space layout. The
// opening errors of the table, block, layout or record pass out.
QxSmartPtr<QxDbObject> qxDbActiveModelViewport(QxDbDatabase* database);
QxSmartPtr<QxDbObject> qxDbActivePaperViewport(QxDbDatabase* database);
// The active viewport of the current space (TILEMODE chooses), open for
// read.
QxSmartPtr<QxDbObject> qxDbActiveViewport(QxDbDatabase* database);
// The settings protocol of a viewport object; QxError_NotThatKindOfClass
// when its class has none.
QxSmartPtr<QxDbAbstractViewportData> qxDbViewportData(const QxDbObject* viewport);
// The handles of the viewport table's records named "*Active" (letter
// case ignored), ascending; `first` receives the first such record in
// table order.
std::vector<QxDbHandle> qxDbActiveViewportHandles(QxDbDatabase* database, QxDbObjectId* first = nullptr);
// The layout of the current space's block (TILEMODE 1: model space).
QxDbObjectId qxDbCurrentLayoutId(QxDbDatabase* database);

// Checks of set callbacks: the id must be an entry of the layout
// dictionary, or a record of the text style table (the null id only when
// allowed); else QxError_InvalidSysvarValue without bounds naming `name`.
struct QxSysVarCheck {
  static void requireLayoutEntry(const QxString& name, QxDbDatabase* database, const QxDbObjectId& id);
  static void requireTextStyleEntry(const QxString& name, QxDbDatabase* database, const QxDbObjectId& id,
                                    bool allowNull);
};

// Store steps with names of their own (database, new value).
void qxDbSetCurrentViewportNumber(QxDbDatabase* database, const QxResBuf* value);
void qxDbSetCurrentPlotStyleName(QxDbDatabase* database, const QxResBuf* value);
void qxDbApplyGridDisplay(QxDbDatabase* database, const QxResBuf* value);
void qxDbApplyGridMajor(QxDbDatabase* database, const QxResBuf* value);
void qxDbApplySnapUnit(QxDbDatabase* database, const QxResBuf* value);
void qxDbApplyUcsIcon(QxDbDatabase* database, const QxResBuf* value);
void qxDbApplyPerspective(QxDbDatabase* database, const QxResBuf* value);
void qxDbApplyImageFrame(QxDbDatabase* database, const QxResBuf* value);
void qxDbApplyWipeoutFrame(QxDbDatabase* database, const QxResBuf* value);
void qxDbApplyOleFrame(QxDbDatabase* database, const QxResBuf* value);

// The wipeout variables object of the named objects dictionary
// ("ACAD_WIPEOUT_VARS"); made and stored when missing and `forWrite`.
QxSmartPtr<QxDbObject> qxDbWipeoutVariables(QxDbDatabase* database, bool forWrite);


// Converters of CTAB (layout names) and UCSNAME (UCS names and the
// orthographic views "*TOP*" to "*RIGHT*", shown only).
void convertLayoutName(QxDbDatabase* database, QxResBuf* value, int direction);
void convertCurrentUcsName(QxDbDatabase* database, QxResBuf* value, int direction);
