// QxDbSortedEntitiesIterator: walks the entities of one block in draw
// order, over the sorted list of the block's draw-order table. The block
// record hands it out when an iterator in draw order is asked for and the
// block has a table. The walk is valid while the list is unchanged: no
// entities added to or removed from the block, no reordering, repair or
// load of the table while it runs.
#pragma once

#include "dwg/core/QxDbBlockIterator.h"

class QxDbBlockTableRecord;
class QxDbSortentsTable;

class QxDbSortedEntitiesIterator : public QxDbObjectIterator {
public:
  // Holds `table`, tells it which block it orders, builds its list and
  // places the iterator on the first (or the last) entity, passing over
  // erased ones with `skipErased`. Starting from the end of an empty list
  // throws eInvalidIndex.
  static QxDbObjectIteratorPtr createObject(QxDbSortentsTable* table, const QxDbBlockTableRecord* block,
                                            bool atBeginning = true, bool skipErased = true);

  QxDbSortedEntitiesIterator(QxDbSortentsTable* table, const QxDbBlockTableRecord* block, bool atBeginning,
                             bool skipErased);
  ~QxDbSortedEntitiesIterator() override;

  // Rebuilds the list when it was emptied and starts again in the
  // direction `atBeginning` gives, keeping the skip rule.
  void start(bool atBeginning);
  // The same with a new skip rule.
  void start(bool atBeginning, bool skipErased) override;
  // The end of the direction of the last start.
  bool done() const override;
  QxDbObjectId objectId() const override;
  QxSmartPtr<QxDbEntity> entity(QxDb::OpenMode mode = QxDb::kForRead, bool openErased = false) const override;
  // One entry in `forward` direction, then erased ones passed over when
  // the iterator skips them; `done` keeps testing the direction of the
  // last start.
  void step(bool forward);
  // One step with its own skip rule; the stored rule stays.
  void step(bool forward, bool skipErased) override;
  // The first entry with the id's sort handle (the null id: the first
  // entry), then erased ones passed over in the stored direction. An id
  // that is not in the list lands where its key would be inserted. True.
  bool seekId(QxDbObjectId id) override;
  bool seekEntity(const QxDbEntity* entity) override;
  // Rebuilds the list when needed, stores both flags and seeks `id`.
  void restartAt(QxDbObjectId id, bool forward, bool skipErased);

private:
  void skip(bool forward, bool skipErased);
  bool atEnd(bool forward) const;

  QxSmartPtr<QxDbSortentsTable> table_;
  // -1 is before the first entry, the list's length past the last.
  std::int64_t position_ = 0;
  bool forward_ = true;
  bool skipErased_ = true;
};
