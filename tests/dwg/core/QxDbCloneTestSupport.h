// A clonable test object that files an ownership tree and pointers, and a
// fixture with a registered class for it and two databases.
#pragma once

#include "dwg/core/QxDbIdMapping.h"
#include "tests/dwg/core/QxDbObjectTestSupport.h"

#include <cstdint>
#include <vector>

// Files a value, hard-owned children, one soft-owned object, one hard and
// one soft pointer, and (for every filer but plain copies) its owner.
class QxCloneNode : public QxDbObject {
public:
  static QxRxClass* desc();
  QxRxClass* classDescriptor() const override { return desc(); }

  std::int32_t value = 0;
  std::vector<QxDbObjectId> children; // hard ownership
  QxDbObjectId softOwned;
  QxDbObjectId hardPointer;
  QxDbObjectId softPointer;

  QxResult dwgInFields(QxDbDwgFiler* filer) override;
  void dwgOutFields(QxDbDwgFiler* filer) const override;
};

// Runs inside a started runtime with the DWG core module loaded.
class QxDbCloneTest : public testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // A new node with `value` added to `database` (this test's by default)
  // under `owner`; closed again.
  QxDbObjectId addNode(std::int32_t value, QxDbObjectId owner = QxDbObjectId(), QxDbDatabase* database = nullptr);
  // Runs `change` on the node opened for write.
  void edit(QxDbObjectId id, void (*change)(QxCloneNode&, const std::vector<QxDbObjectId>&),
            const std::vector<QxDbObjectId>& ids = {});
  // The node behind `id`, open for read (erased ones too).
  QxSmartPtr<QxCloneNode> node(QxDbObjectId id);
  // The value an id maps to, or null.
  static QxDbObjectId mapped(QxDbIdMapping& mapping, QxDbObjectId key, QxDbIdPair* pair = nullptr);

  QxDbDatabase* database_ = nullptr;
  QxSmartPtr<QxDbDatabase> other_;

private:
  QxSmartPtr<QxRxObject> services_;
  QxSmartPtr<QxDbDatabase> databaseHolder_;
};
