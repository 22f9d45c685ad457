// QxDbSortentsTable: the draw order of one block ("ACAD_SORTENTS" in the
// extension dictionary of its block table record, DXF "SORTENTSTABLE").
// Every entity of the block has a sort handle, by default its own handle;
// the block is drawn by ascending sort handle. The table stores only the
// entities whose sort handle differs from their own handle.
#pragma once

#include "dwg/core/QxDbObject.h"

class QxDbSortentsTableImpl;

using QxDbSortentsTablePtr = QxSmartPtr<class QxDbSortentsTable>;

class QxDbSortentsTable : public QxDbObject {
public:
  static QxRxClass* desc();
  QxRxClass* classDescriptor() const override;
  QxRxObject* queryProtocol(const QxRxClass* asked) const override;
  // eExtendedError when registered already.
  static void rxInit();
  // eNotInitializedYet when not registered.
  static void rxUninit();
  static QxRxObjectPtr pseudoConstructor();

  // A new table through the registered class; eNotInitializedYet when the
  // class is not registered.
  static QxDbSortentsTablePtr createObject();

  QxDbSortentsTable();
  ~QxDbSortentsTable() override;

  // The block whose entities are ordered: the cached id, else the owner of
  // the owning dictionary when it is a block table record (then cached).
  // The owner's open error, or the wrong-class error for an owner that is
  // no dictionary, is thrown.
  QxDbObjectId blockId() const;
  // Caches the block id (the block record tells its table which block it
  // orders; no write access is needed for this cache).
  void setBlockId(QxDbObjectId blockId) const;

  // The ids of the block's non-erased entities in draw order.
  void drawOrderIds(QxArray<QxDbObjectId, QxObjectsAllocator<QxDbObjectId>>& ids) const;
  // Sorts `ids` by their sort handles (ids of other blocks by their own
  // handles); ids with equal keys come out in no defined order.
  void sortIdsByDrawOrder(QxArray<QxDbObjectId, QxObjectsAllocator<QxDbObjectId>>& ids) const;
  // The given entities exchange their places so that they are drawn in the
  // given sequence: the first takes the earliest of the places they held,
  // and so on. eKeyNotFound for an id that is not an entity of the block;
  // an id given twice counts once.
  void reassignDrawOrder(const QxArray<QxDbObjectId, QxObjectsAllocator<QxDbObjectId>>& ids);

  // Count, block, then per stored entry its sort handle and entity; clone
  // filers get a count of 0 and the block only.
  QxResult dwgInFields(QxDbDwgFiler* filer) override;
  void dwgOutFields(QxDbDwgFiler* filer) const override;
  // "AcDbSortentsTable": 330 the block, then per entry 331 the entity and
  // 5 its sort handle.
  QxResult dxfInFields(QxDbDxfFiler* filer) override;
  void dxfOutFields(QxDbDxfFiler* filer) const override;

  QxDbSortentsTableImpl* sortImpl() const;
};
