// The database input/output module: reads drawings into a database and
// writes a database as a DWG or DXF file. The database loads it by name
// on first need and forwards its file operations to it; other parts of
// the kit reach the file layer through its service operations.
#pragma once

#include "runtime/core/QxResult.h"
#include "runtime/core/QxRxModule.h"

#include <cstdint>

class QxBinaryData;
class QxDbAuditInfo;
class QxDbDatabase;
class QxDbDxfFiler;
class QxDbEntity;
class QxDbFilerController;
class QxDbObject;
class QxGiDrawable;
class QxResBuf;
class QxStreamBuf;
class QxTimeStamp;

// The name of the input/output module.
inline constexpr char16_t kQxDbIOModuleName[] = u"VK_DbIO";

// The service operations come in a fixed order. Those a module does not
// offer throw "Not implemented yet".
class QxDbIOModule : public QxRxModule {
public:
  // The loader for `input`, picked from its first 24 bytes: a DWG loader
  // of the file's version (a recovering one when `recover`), else the
  // binary or the ASCII DXF loader. "Invalid file version" for an unknown
  // DWG version, "Unknown file type" when no loader results.
  virtual QxSmartPtr<QxDbFilerController> createFileLoader(QxStreamBuf* input, bool recover);
  // Reads a whole drawing from `input` into `database`. `auditInfo` is
  // given only for a recovering read.
  virtual void readFile(QxDbDatabase* database, QxStreamBuf* input, bool partialLoad, QxDbAuditInfo* auditInfo,
                        const QxString& password, bool flag) = 0;
  // Writes `database` as DWG (`fileType` 0), ASCII DXF (1) or binary DXF
  // (2) of `version`; `preview` asks for a preview image to be made and
  // stored.
  virtual void writeFile(QxDbDatabase* database, QxStreamBuf* output, std::int32_t fileType, std::int32_t version,
                         bool preview, std::int32_t dxfPrecision) = 0;
  // The date of the summary information of a paged DWG file (AC1018,
  // AC1024 and later); an unset date (day 0, 0 ms) for other files.
  virtual QxTimeStamp summaryInfoDate(QxStreamBuf* input);
  // The proxy that stands in for `object` (an entity: `entity`) in a file
  // of `version` that cannot hold its class.
  virtual QxSmartPtr<QxDbObject> createProxyObject(const QxDbObject* object, std::int32_t version,
                                                   std::int32_t maintenance);
  virtual QxSmartPtr<QxDbEntity> createProxyEntity(const QxDbEntity* entity, std::int32_t version,
                                                   std::int32_t maintenance);
  // The object's DXF groups as a chain, without extended data.
  virtual QxSmartPtr<QxResBuf> objectDxfData(const QxDbObject* object);
  // Turns a proxy whose class is registered now back into an object of
  // that class: eOk, or eObjectToBeDeleted when the proxy was dropped.
  // `controller` is that of the current load, or null.
  virtual QxResult restoreSourceObject(QxDbObject* proxy, QxDbFilerController* controller);
  // Records what `drawable` draws as proxy graphics of `version` into
  // `bytes`.
  virtual void recordProxyGraphics(const QxGiDrawable* drawable, QxBinaryData& bytes, std::int32_t version);
  // An ASCII DXF filer over `input` joined to a DXF loader (writer): the
  // filer's controller is the loader (writer), whose filer it is; the two
  // share one reference count. Object references are not carried.
  virtual QxSmartPtr<QxDbDxfFiler> createDxfFileLoader(QxDbDatabase* database, QxStreamBuf* input);
  virtual QxSmartPtr<QxDbDxfFiler> createDxfFileWriter(QxDbDatabase* database, QxStreamBuf* output);
  // An ASCII DXF filer without a controller whose string values lose
  // their leading blanks, for multiline style definitions.
  virtual QxSmartPtr<QxDbDxfFiler> createMlnDxfFiler();
};
