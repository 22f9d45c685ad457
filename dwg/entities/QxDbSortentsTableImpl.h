// The implementation record of draw-order tables: the stored sort handles
// (the persistent form) and the sorted list of the block's entities (the
// working form). Internal to the DWG code.
#pragma once

#include "dwg/core/QxDbObjectImpl.h"

#include <cstdint>
#include <map>
#include <vector>

class QxDbBlockTableRecord;
class QxDbSortentsTable;

// One entry of the sorted list.
struct QxDbSortEntry {
  std::uint64_t sortHandle = 0;
  QxDbObjectId entity;
};

// List order: ascending sort handle; among equal sort handles an entity
// that keeps its own handle comes first. Entries with a null entity are
// not ordered against equal sort handles.
bool qxDbSortEntryLess(const QxDbSortEntry& a, const QxDbSortEntry& b);

class QxDbSortentsTableImpl : public QxDbObjectImpl {
public:
  // Entity ids ordered by their handles.
  struct ByHandle {
    bool operator()(const QxDbObjectId& a, const QxDbObjectId& b) const;
  };
  using SortHandleMap = std::map<QxDbObjectId, std::uint64_t, ByHandle>;
  using ReverseIndex = std::map<std::uint64_t, std::vector<QxDbObjectId>>;

  static QxDbSortentsTableImpl* of(const QxDbSortentsTable* table);

  void audit(QxDbObject* object, QxDbAuditInfo* auditInfo) override;

  // Builds the sorted list from the block's entities and the stored sort
  // handles when the list is empty.
  void buildSortedList();
  // Brings the stored sort handles up to date from the list unless they
  // are current already.
  void syncSortHandles();
  // Records one entity's sort handle in both maps.
  void addSortHandle(std::uint64_t sortHandle, QxDbObjectId entity);
  // Empties both maps; the list stays and is the current order.
  void clearSortHandles();
  // The block id, resolved from the owners when it is not valid.
  QxDbObjectId resolveBlockId();
  // What the block runs when its entity set changed: the map brought up to
  // date, then the list emptied so that the next walk rebuilds it.
  void update();

  // The sort handle of `entity`: the stored one, else its own handle.
  std::uint64_t sortHandleOf(QxDbObjectId entity) const;
  // The first list position not less than {key, null}; the list's length
  // when there is none.
  std::size_t lowerBound(std::uint64_t key) const;
  // The list entry at `index`; eInvalidIndex outside the list.
  const QxDbSortEntry& entryAt(std::size_t index) const;

  SortHandleMap sortHandles;
  ReverseIndex entitiesBySortHandle;
  bool sortHandlesCurrent = false;
  std::vector<QxDbSortEntry> sortedList;
  QxDbObjectId blockId;

private:
  QxSmartPtr<QxDbBlockTableRecord> openBlock();
  // The block that owns the table's owning dictionary; null when that
  // owner is no block table record. The owner's open error, or the
  // wrong-class error for an owner that is no dictionary, is thrown.
  QxDbObjectId ownerBlock(bool erasedToo) const;
  void removeFromIndex(QxDbObjectId entity, std::uint64_t sortHandle);
};
