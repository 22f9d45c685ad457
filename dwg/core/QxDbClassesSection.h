// The classes section of DWG files from R13 on: the drawing's classes with
// their DWG class numbers (500 and up), read record by record for the
// loader and written from the drawing's class list.
#pragma once

#include "runtime/memory/QxSmartPtr.h"
#include "runtime/text/QxString.h"

#include <cstdint>
#include <functional>
#include <vector>

class QxDbDwgClassList;
class QxDbDwgFiler;
class QxRxClass;

// One record of the classes section.
struct QxDbDwgClassRecord {
  int number = 0;
  // 16 bits in DWG files, 32 in DXF files.
  std::uint32_t proxyFlags = 0;
  QxString applicationName;
  QxString className;
  QxString dxfName;
  bool wasZombie = false;
  // 0x1F2 entity classes, 0x1F3 object classes.
  std::uint16_t itemClassId = 0x1F3;
  // R2004 and later.
  std::uint32_t instanceCount = 0;
  std::uint32_t dwgVersion = 0;
  std::uint32_t maintenanceVersion = 0;
};

inline constexpr std::uint16_t kQxDwgEntityClassId = 0x1F2;
inline constexpr std::uint16_t kQxDwgObjectClassId = 0x1F3;

// Reads records until the filer reaches `endPosition` (in the filer's
// units) or the record numbered as the section's last (R2004 and later)
// has been read; each goes to `loader`. A read past the data throws the
// filer's error. With `current`, each record is read into it, so that a
// reader that fails keeps what was read of the record it failed in.
void readClassesSection(QxDbDwgFiler* filer, std::uint64_t endPosition,
                        const std::function<void(const QxDbDwgClassRecord&)>& loader,
                        QxDbDwgClassRecord* current = nullptr);

// The record of a class under `number`, as the writer files it: the
// application name from the class's naming callback for `dwgVersion` when
// it has one, entity or object by its parent chain, one instance. A proxy
// class keeps the kind and the instance count it was read with.
QxDbDwgClassRecord qxDbDwgClassRecordOf(const QxRxClass* rxClass, int number, int dwgVersion);

// Writes the records of a class list whose entry i holds class number
// i + 500 (entries with an empty class name are gaps). Proxy flags lose
// bit 15 from version 20 on; a class whose name the run-time system does
// not know is written as a zombie; R2004 and later write the highest
// number that has a class first.
void writeClassesSection(QxDbDwgFiler* filer, const std::vector<QxDbDwgClassRecord>& classes);

// The class a record names: the class the run-time system knows by the
// record's class name, else a proxy class that describes the record. The
// proxy takes the record's instance count with `keepInstanceCount` and its
// class version with `keepClassVersion` (files that tell them).
QxSmartPtr<QxRxClass> qxDbClassOfRecord(const QxDbDwgClassRecord& record, bool keepInstanceCount,
                                        bool keepClassVersion);

// The records of a drawing's class list: entry i is class number i + 500.
std::vector<QxDbDwgClassRecord> qxDbDwgClassRecords(const QxDbDwgClassList& classes, int dwgVersion);
