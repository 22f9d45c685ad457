// The database input/output module: reads drawings into a database and
// writes a database as a DWG or DXF file. The database loads it by name
// on first need and forwards its file operations to it.
#pragma once

#include "runtime/core/QxRxModule.h"

#include <cstdint>

class QxDbAuditInfo;
class QxDbDatabase;
class QxStreamBuf;

// The name of the input/output module.
inline constexpr char16_t kQxDbIOModuleName[] = u"VK_DbIO";

class QxDbIOModule : public QxRxModule {
public:
  // Reads a whole drawing from `input` into `database`. `auditInfo` is
  // given only for a recovering read.
  virtual void readFile(QxDbDatabase* database, QxStreamBuf* input, bool partialLoad, QxDbAuditInfo* auditInfo,
                        const QxString& password, bool flag) = 0;
  // Writes `database` as DWG (`fileType` 0), ASCII DXF (1) or binary DXF
  // (2) of `version`; `preview` asks for a preview image to be made and
  // stored.
  virtual void writeFile(QxDbDatabase* database, QxStreamBuf* output, std::int32_t fileType, std::int32_t version,
                         bool preview, std::int32_t dxfPrecision) = 0;
};
