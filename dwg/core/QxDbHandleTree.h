// The per-database map from handles to id stubs: a B-tree whose keys are
// the stubs, ordered by handle. It makes the stub of a new handle through
// the database's stub factory, finds the stub of a handle, walks all
// stubs in handle order and keeps the next free handle (the handle seed).
// Stubs are never removed singly; the tree frees all of them when it goes.
#pragma once

#include "dwg/core/QxDbHandle.h"

#include <memory>
#include <vector>

class QxDbDatabase;
class QxDbStubFactory;
struct QxDbStub;

class QxHandleTree {
public:
  struct Node;

  // The tree owns `factory`.
  explicit QxHandleTree(QxDbStubFactory* factory);
  virtual ~QxHandleTree();
  QxHandleTree(const QxHandleTree&) = delete;
  QxHandleTree& operator=(const QxHandleTree&) = delete;

  // Makes and inserts the stub of `handle`. A handle already present
  // throws error 15 ("Handle already exists"); the new stub is freed again
  // and the tree is unchanged.
  virtual QxDbStub* addStub(QxDbDatabase* database, QxDbHandle handle);

  // The stub of `handle`, or null.
  QxDbStub* findStub(QxDbHandle handle) const;

  // One past the largest handle added so far (1 for an empty tree); never
  // lowered.
  QxDbHandle nextHandle() const { return nextHandle_; }
  // Moves the next free handle up to `handle` (never down), leaving the
  // handles in between unused.
  void raiseNextHandle(QxDbHandle handle)
  {
    if (nextHandle_ < handle)
      nextHandle_ = handle;
  }
  unsigned count() const { return count_; }

  // While a file that leaves some objects without handles is read, those
  // objects take the free handles below `limit` first, lowest first, so
  // that the next handle stays where the file put it. `reserved` (in any
  // order) are handles the file gives objects it has not reached yet.
  void fillGapsBelow(QxDbHandle limit, std::vector<std::uint64_t> reserved);
  void stopFillingGaps();
  bool fillingGaps() const { return gapLimit_ != 0; }
  // The handle a new object gets: the lowest free gap while gaps are
  // filled and one is left, else the next handle.
  QxDbHandle freeHandle();
  QxDbStubFactory* stubFactory() const { return factory_.get(); }

  // All stubs in ascending handle order. The tree must not change while
  // an iterator walks it.
  class Iterator {
  public:
    explicit Iterator(const QxHandleTree& tree);
    bool done() const;
    QxDbStub* current() const;
    void next();

  private:
    void descend(Node* node);
    std::vector<std::pair<Node*, int>> stack_;
    Node* node_ = nullptr;
    int index_ = 0;
  };

private:
  Node* root_ = nullptr;
  unsigned count_ = 0;
  QxDbHandle nextHandle_ = 1;
  // Gap filling: the handles below gapLimit_ from gapCursor_ on are
  // candidates; reserved_ is sorted, reservedAt_ the first not below the
  // cursor.
  std::uint64_t gapCursor_ = 0;
  std::uint64_t gapLimit_ = 0;
  std::vector<std::uint64_t> reserved_;
  std::size_t reservedAt_ = 0;
  std::unique_ptr<QxDbStubFactory> factory_;
};
