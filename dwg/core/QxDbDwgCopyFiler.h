// The in-memory DWG copy filer: every value goes into a paged memory
// stream as raw bytes and every object id as its 8-byte identity, so that
// an object can be written out and read straight back (copies, clones, id
// translation). Reads past the written data fail with eEndOfFile.
#pragma once

#include "dwg/core/QxDbDwgFiler.h"
#include "dwg/core/QxDbRawStreamFiler.h"

#include <cstdint>

class QxDbDwgCopyFiler : public QxRawStreamFiler<QxDbDwgFiler> {
public:
  // A filer over a new stream of `pageSize`-byte pages, answering
  // `database`.
  explicit QxDbDwgCopyFiler(QxDbDatabase* database = nullptr, std::uint32_t pageSize = 8192);
  ~QxDbDwgCopyFiler() override;

  QxDbFilerType filerType() const override;
  QxDbDatabase* database() const override;
  void setDatabase(QxDbDatabase* database) { database_ = database; }
  // Every read and write leaves the status alone.
  QxResult status() const override;
  void resetStatus() override;

  // Drops the written data (the pages go).
  void clear();

  // Strings count their units in 32 bits.
  QxString readString() override;
  void writeString(const QxString& value) override;

  // A copy takes nothing over by reference: false.
  bool collectsReferences() const override;
  // Does nothing.
  void addObjectReference(const QxDbObjectId& id, QxDbReferenceKind kind) override;

private:
  QxDbDatabase* database_;
};

// The copy filer of plain copies (copyFrom): ownership ids read back as
// null ids, so that a copy never takes over the objects its source owns.
class QxDbDwgCopyFilerForClone : public QxDbDwgCopyFiler {
public:
  using QxDbDwgCopyFiler::QxDbDwgCopyFiler;
  QxDbObjectId readSoftOwnershipId() override;
  QxDbObjectId readHardOwnershipId() override;
};
