// The id mapping of a clone run: which source object became which object
// of the destination, with the run's settings (clone context, rule for
// duplicate record names, source and destination database).
//
// The standard mapping keeps no table: each entry lives in the key's id
// stub (flag bits and an extension holding the value), and the mapping
// only lists the stubs it touched so that it can iterate over them and
// wipe them when it goes. A stub carries the entry of one live mapping at
// a time; the databases of the keys must outlive the mapping.
#pragma once

#include "dwg/core/QxDbIdPair.h"
#include "runtime/core/QxRxObject.h"

#include <cstdint>
#include <utility>
#include <vector>

class QxDbDatabase;
class QxDbIdMappingIter;

namespace QxDb {
// Which kind of operation a clone run is.
enum CloneContext : int {
  kCloneCopy = 0,
  kCloneExplode = 1,        // a block reference exploded into its owner space
  kCloneBlock = 2,
  kCloneXrefBind = 3,
  kCloneXrefAttach = 4,     // records of a resolved external reference
  kCloneInsert = 6,         // the objects themselves move into the destination
  kCloneWblock = 7,
  kCloneObjects = 8,        // deep clone of an object set
  kCloneXrefInsert = 9,
  kCloneInsertCopy = 10,    // insert of a block from another database
  kCloneWblockObjects = 11, // write-block clone of an object set
};

// What a symbol-table record does when its name exists in the destination.
enum DuplicateRecordCloning : int {
  kDuplicateNotApplicable = 0,
  kDuplicateIgnore = 1,
  kDuplicateReplace = 2,
  kDuplicateXrefMangle = 3,
  kDuplicateMangle = 4,
  kDuplicateUnmangle = 5,
};
} // namespace QxDb

// Stub flag bits owned by the id mapping.
enum QxDbIdMappingStubFlag : std::uint32_t {
  kQxStubMapPrimary = 0x00001000,
  kQxStubMapListed = 0x01000000,          // in the key list of a live mapping
  kQxStubMapEntry = 0x02000000,           // carries a mapping entry
  kQxStubMapOwnerTranslated = 0x04000000,
  kQxStubMapCloned = 0x08000000,
};

class QxDbIdMapping : public QxRxObject {
  // The class "QxDbIdMapping"; its pseudo-constructor makes the standard
  // implementation. rxInit also registers "QxDbIdMappingImpl",
  // "QxDbIdMappingIter" and "QxDbIdMappingIterImpl" (eExtendedError when
  // registered already); rxUninit removes all four (eNotInitializedYet
  // when missing).
  QX_DECLARE_RX_MEMBERS(QxDbIdMapping);

public:
  // A new standard mapping (clone context 8, duplicate rule 1).
  // eNotInitializedYet when the implementation class is not registered.
  static QxSmartPtr<QxDbIdMapping> createObject();

  // Records or overwrites the entry of the pair's key; eNullObjectId for a
  // null key.
  virtual void assign(const QxDbIdPair& pair) = 0;
  // Fills value and flags of the pair's key; false when the key is null or
  // has no entry.
  virtual bool lookup(QxDbIdPair& pair) const = 0;
  // Removes the key's entry (the key stays listed and is skipped by
  // iterators); false for a null key or a key without entry.
  virtual bool remove(QxDbObjectId key) = 0;
  // A new iterator standing on the first entry.
  virtual QxSmartPtr<QxDbIdMappingIter> newIterator() = 0;
  // The destination database, or the source database when none is set.
  virtual QxDbDatabase* destinationDatabase() const = 0;
  virtual void setDestinationDatabase(QxDbDatabase* database) = 0;
  virtual QxDbDatabase* sourceDatabase() const = 0;
  // The external-reference block whose records are being bound; null for
  // every other clone.
  virtual QxDbObjectId xrefBlockId() const = 0;
  virtual QxDb::CloneContext cloneContext() const = 0;
  virtual QxDb::DuplicateRecordCloning duplicateRecordCloning() const = 0;

protected:
  QxDbIdMapping() = default;
};

class QxDbIdMappingIter : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxDbIdMappingIter);

public:
  // Back to the first key that carries an entry.
  virtual void start() = 0;
  // Sets the pair's key to the current key and fills the rest as lookup.
  virtual bool getPair(QxDbIdPair& pair) const = 0;
  // On to the next key with an entry; eOutOfRange when already done.
  virtual void next() = 0;
  virtual bool done() const = 0;

protected:
  QxDbIdMappingIter() = default;
};

// The standard mapping. It may also live on the stack for one operation.
class QxDbIdMappingImpl : public QxRxObjectImpl<QxDbIdMapping> {
  QX_DECLARE_RX_MEMBERS(QxDbIdMappingImpl);

public:
  QxDbIdMappingImpl();
  QxDbIdMappingImpl(QxDbDatabase* source, QxDbDatabase* destination, QxDb::CloneContext context,
                    QxDb::DuplicateRecordCloning duplicates = QxDb::kDuplicateIgnore);
  // Takes every trace of the mapping out of the stubs it touched.
  ~QxDbIdMappingImpl() override;
  QxDbIdMappingImpl(const QxDbIdMappingImpl&) = delete;
  QxDbIdMappingImpl& operator=(const QxDbIdMappingImpl&) = delete;

  // The mapping behind `mapping`; the wrong-class error when it is not a
  // standard one.
  static QxDbIdMappingImpl* cast(QxDbIdMapping* mapping);

  void assign(const QxDbIdPair& pair) override;
  bool lookup(QxDbIdPair& pair) const override;
  bool remove(QxDbObjectId key) override;
  QxSmartPtr<QxDbIdMappingIter> newIterator() override;
  QxDbDatabase* destinationDatabase() const override;
  void setDestinationDatabase(QxDbDatabase* database) override;
  QxDbDatabase* sourceDatabase() const override;
  QxDbObjectId xrefBlockId() const override;
  QxDb::CloneContext cloneContext() const override;
  QxDb::DuplicateRecordCloning duplicateRecordCloning() const override;

  // The settings the clone operations write directly.
  QxDb::CloneContext context = QxDb::kCloneObjects;
  QxDb::DuplicateRecordCloning duplicates = QxDb::kDuplicateIgnore;
  bool extraFlag = false; // no clone operation of the core reads it
  QxDbDatabase* source = nullptr;
  QxDbDatabase* destination = nullptr;
  QxDbObjectId xrefBlock;

  // The stubs touched, in the order of their first assignment.
  const std::vector<QxDbStub*>& keyStubs() const { return keys_; }

private:
  void clearEntry(QxDbStub* stub);
  QxDbObjectId storedValue(QxDbStub* stub) const;

  std::vector<QxDbStub*> keys_;
  // Values of keys whose stub is redirected to another database: that
  // stub's value extension is the redirection itself and must stay.
  std::vector<std::pair<QxDbStub*, QxDbStub*>> redirectedValues_;
};

// A new standard mapping of `context`.
QxSmartPtr<QxDbIdMapping> qxDbNewIdMapping(QxDb::CloneContext context);
