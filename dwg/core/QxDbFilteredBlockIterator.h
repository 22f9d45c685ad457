// The interfaces of iterators over a block's entities that an index hands
// out for a filter (a layer index for a layer filter, a spatial index for
// a clip boundary): QxDbBlockIterator walks ids, QxDbFilteredBlockIterator
// adds what the filter composition asks of an index's iterator.
#pragma once

#include "dwg/core/QxDbObjectId.h"
#include "runtime/core/QxRxObject.h"

class QxDbBlockIterator : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxDbBlockIterator);

public:
  virtual void start() = 0;
  // The current id; the null id at the end.
  virtual QxDbObjectId id() const = 0;
  // Steps on. The id answered is the implementation's; callers read id().
  virtual QxDbObjectId next() = 0;
  // Stands on `id`; false when the iterator does not hold it.
  virtual bool seek(QxDbObjectId id) = 0;

protected:
  QxDbBlockIterator() = default;
};

class QxDbFilteredBlockIterator : public QxDbBlockIterator {
  QX_DECLARE_RX_MEMBERS(QxDbFilteredBlockIterator);

public:
  // The share of the block's entities the filter lets through (0..1).
  virtual double estimatedHitFraction() const = 0;
  // Whether the filter lets `id` through.
  virtual bool accepts(QxDbObjectId id) const = 0;
  // Whether the iterator collects the ids of another filter for a
  // composed walk; addToBuffer hands it one.
  virtual bool buffersForComposition() const = 0;
  virtual void addToBuffer(QxDbObjectId id) = 0;

protected:
  QxDbFilteredBlockIterator() = default;
};
