// QxDbLayerIndex ("AcDbLayerIndex", DXF "LAYER_INDEX"): a block's index of
// the entities on each layer: per layer name an id buffer, owned by the
// index, of the entities on it. A layer filter gets an iterator that
// visits the entities of the filter's layers, layer by layer.
#pragma once

#include "dwg/core/QxDbFilteredBlockIterator.h"
#include "dwg/core/QxDbIndex.h"

#include <cstdint>
#include <memory>

class QxDbIdBufferIterator;
class QxDbLayerIndexImpl;
class QxString;

class QxDbLayerIndex : public QxDbIndex {
public:
  static QxRxClass* desc();
  QxRxClass* classDescriptor() const override;
  QxRxObject* queryProtocol(const QxRxClass* asked) const override;
  // eExtendedError when registered already.
  static void rxInit();
  // eNotInitializedYet when not registered.
  static void rxUninit();
  // eNotInitializedYet when the class is not registered.
  static QxSmartPtr<QxDbLayerIndex> createObject();

  QxDbLayerIndex();
  ~QxDbLayerIndex() override;

  QxDbLayerIndexImpl* layerIndexImpl() const;

  // Appends the entry of a layer: its name, the count filed with it and
  // the id buffer of its entities.
  void addEntry(const QxString& layerName, std::int32_t count, QxDbObjectId idBuffer);
  int entryCount() const;

  // `filter` must be a layer filter (eNotThatKindOfClass). A
  // QxDbLayerIndexIterator when the index is up to date and every layer
  // of the filter exists; else null. A filter layer without entry throws
  // eNullObjectId.
  QxRxObjectPtr newIterator(const QxDbFilter* filter) const override;

  // The entries go only to files and id collection; other filers carry
  // none (reading empties them).
  QxResult dwgInFields(QxDbDwgFiler* filer) override;
  void dwgOutFields(QxDbDwgFiler* filer) const override;
  // Per entry: 8 the layer name, 360 the id buffer, 90 the count.
  QxResult dxfInFields(QxDbDxfFiler* filer) override;
  void dxfOutFields(QxDbDxfFiler* filer) const override;
};

using QxDbLayerIndexPtr = QxSmartPtr<QxDbLayerIndex>;

// Walks the id buffers of the filter's layers one after the other. The
// caller reads `id` after each step and stops at the null id.
class QxDbLayerIndexIterator : public QxDbFilteredBlockIterator {
public:
  ~QxDbLayerIndexIterator() override;

  void start() override;
  // The null id at the end.
  QxDbObjectId id() const override;
  // Steps on; moving into the next buffer answers that buffer's first id,
  // a step within a buffer the null id.
  QxDbObjectId next() override;
  // Stands on `id` in the first buffer that holds it; false when none
  // does.
  bool seek(QxDbObjectId id) override;

  // Filtered-iteration queries this iterator does not refine.
  double estimatedHitFraction() const override { return 0.0; }
  bool accepts(QxDbObjectId) const override { return true; }
  bool buffersForComposition() const override { return false; }
  void addToBuffer(QxDbObjectId) override {}

protected:
  QxDbLayerIndexIterator();

private:
  friend class QxDbLayerIndex;
  struct State;
  std::unique_ptr<State> state_;
};

using QxDbLayerIndexIteratorPtr = QxSmartPtr<QxDbLayerIndexIterator>;
