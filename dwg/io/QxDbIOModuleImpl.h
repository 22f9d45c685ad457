// The input/output module "VK_DbIO": starting it registers the classes of
// DWG file input and output; its read operation picks the loader for the
// stream and runs it.
#pragma once

#include "dwg/core/QxDbIOModule.h"

class QxDbIOModuleImpl : public QxDbIOModule {
public:
  // Registers the classes of the file layer in the module's start order
  // (QxDwgIoClasses.def); uninitApp removes them in its stop order.
  void initApp() override;
  void uninitApp() override;

  QxSmartPtr<QxDbFilerController> createFileLoader(QxStreamBuf* input, bool recover) override;
  // Makes the loader for `input` (recovering when `auditInfo` is given),
  // hands it the password and the audit info and loads the database. A
  // full load lets the loader go at the end; a partial one keeps it with
  // the database for objects read later.
  void readFile(QxDbDatabase* database, QxStreamBuf* input, bool partialLoad, QxDbAuditInfo* auditInfo,
                const QxString& password, bool flag) override;
  // Writes ASCII (`fileType` 1) and binary (2) DXF files of any known
  // version with the DXF writer, and DWG files (0) of version AC1009
  // (`version` 16) with the release 12 writer; other DWG versions and
  // other types are "Not implemented yet".
  void writeFile(QxDbDatabase* database, QxStreamBuf* output, std::int32_t fileType, std::int32_t version,
                 bool preview, std::int32_t dxfPrecision) override;
  QxTimeStamp summaryInfoDate(QxStreamBuf* input) override;
  QxSmartPtr<QxDbObject> createProxyObject(const QxDbObject* object, std::int32_t version,
                                           std::int32_t maintenance) override;
  QxSmartPtr<QxDbEntity> createProxyEntity(const QxDbEntity* entity, std::int32_t version,
                                           std::int32_t maintenance) override;
  QxSmartPtr<QxResBuf> objectDxfData(const QxDbObject* object) override;
  QxResult restoreSourceObject(QxDbObject* proxy, QxDbFilerController* controller) override;
  // The stream starts with its own length and its record count; files of
  // version 21 (AC1014) and older get the release 14 form.
  void recordProxyGraphics(const QxGiDrawable* drawable, QxBinaryData& bytes, std::int32_t version) override;
  QxSmartPtr<QxDbDxfFiler> createDxfFileLoader(QxDbDatabase* database, QxStreamBuf* input) override;
  QxSmartPtr<QxDbDxfFiler> createDxfFileWriter(QxDbDatabase* database, QxStreamBuf* output) override;
  QxSmartPtr<QxDbDxfFiler> createMlnDxfFiler() override;
};

// The module's creation function and its row of the static module map.
QxRxModule* qxDbIOModuleCreate(const QxString& name);
inline constexpr QxStaticModuleMapEntry kQxDbIOModuleRow = {kQxDbIOModuleName, &qxDbIOModuleCreate};
