// QxDbDxfWriter: writes a whole database as a DXF file through a DXF filer
// (ASCII or binary), section by section: HEADER, CLASSES, TABLES, BLOCKS,
// ENTITIES, OBJECTS, THUMBNAILIMAGE and EOF, each for the filer's version.
// Objects reach OBJECTS by being referred to as owned while their owners
// are written; each is written once.
#pragma once

#include "dwg/core/QxDbDxfOwnedObjectSink.h"
#include "dwg/core/QxDbFilerController.h"

#include <cstdint>
#include <unordered_set>
#include <vector>

class QxDbBlockTableRecord;
class QxDbDxfFiler;
class QxDbStub;

class QxDbDxfWriter : public QxDbFilerController, public QxDbDxfOwnedObjectSink {
  QX_DECLARE_RX_MEMBERS(QxDbDxfWriter);

public:
  static QxSmartPtr<QxDbDxfWriter> createObject();
  ~QxDbDxfWriter() override;

  // Keeps `filer` (not owned; it must outlive the write) and becomes its
  // controller.
  void setFiler(QxDbDxfFiler* filer);
  QxDbDxfFiler* filer() const { return filer_; }

  // The version written and its maintenance release.
  void setOutputVersion(int version, int maintenance);
  // The bytes of the THUMBNAILIMAGE section (none: no section).
  void setPreviewImage(std::vector<std::uint8_t> bytes) { preview_ = std::move(bytes); }

  // Writes the whole file, from HEADER to EOF. Errors of the filer, the
  // stream or an object propagate; the event reactors hear of the start
  // and of the end or abort of the output.
  void writeDatabase(QxDbDatabase* database);

  // Queues an object for the OBJECTS section; an object already queued or
  // written, and one of another database, is passed over.
  void addOwnedObject(const QxDbObjectId& id) override;

protected:
  QxDbDxfWriter();

private:
  void writeSections(QxDbDatabase* database);
  void beginSection(const char16_t* name);
  void endSection();
  void writeClasses(QxDbDatabase* database);
  void writeTables(QxDbDatabase* database);
  void writeBlocks(QxDbDatabase* database);
  void writeEntities(QxDbDatabase* database);
  void writeBlockEntities(const QxDbBlockTableRecord* block);
  void writeObjects();
  void writeThumbnail();

  QxDbDxfFiler* filer_ = nullptr;
  std::vector<QxDbObjectId> pending_;
  // Every object queued so far: an object is written once however many
  // owners refer to it, and an ownership cycle ends.
  std::unordered_set<const QxDbStub*> queued_;
  std::vector<std::uint8_t> preview_;
};
