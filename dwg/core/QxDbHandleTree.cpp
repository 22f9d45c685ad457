#include "dwg/core/QxDbHandleTree.h"

#include "dwg/core/QxDbStub.h"
#include "dwg/core/QxDbStubFactory.h"
#include "runtime/core/QxError.h"

#include <algorithm>
#include <deque>

namespace {
constexpr int kMaxKeys = 22;
constexpr int kKeptAfterSplit = 11;

enum class InsertResult { Done, Split, Duplicate };
} // namespace

struct QxHandleTree::Node {
  int count = 0;
  QxDbStub* keys[kMaxKeys] = {};
  Node* children[kMaxKeys + 1] = {};
};

namespace {

using Node = QxHandleTree::Node;

// The number of keys of `node` whose handle is below `handle`, scanning
// from the top: appending ever larger handles finds its place at once.
int keysBelow(const Node* node, std::uint64_t handle)
{
  int i = node->count;
  while (i > 0 && node->keys[i - 1]->handle.value() >= handle)
    --i;
  return i;
}

// Inserts `key` below `node`. On a split `key` becomes the promoted key
// and `right` the new right sibling.
InsertResult insertInto(Node* node, QxDbStub*& key, Node*& right)
{
  int i = keysBelow(node, key->handle);
  if (i < node->count && node->keys[i]->handle == key->handle)
    return InsertResult::Duplicate;
  Node* newChild = nullptr;
  if (node->children[i]) {
    QxDbStub* childKey = key;
    Node* childRight = nullptr;
    const InsertResult result = insertInto(node->children[i], childKey, childRight);
    if (result != InsertResult::Split)
      return result;
    key = childKey;
    newChild = childRight;
    i = keysBelow(node, key->handle);
  }
  if (node->count < kMaxKeys) {
    for (int j = node->count; j > i; --j) {
      node->keys[j] = node->keys[j - 1];
      node->children[j + 1] = node->children[j];
    }
    node->keys[i] = key;
    node->children[i + 1] = newChild;
    ++node->count;
    return InsertResult::Done;
  }
  // Full: lay out the 23 keys and 24 children in order, then split.
  QxDbStub* keys[kMaxKeys + 1];
  Node* children[kMaxKeys + 2];
  for (int j = 0, k = 0; j <= kMaxKeys; ++j)
    keys[j] = (j == i) ? key : node->keys[k++];
  for (int j = 0, k = 0; j <= kMaxKeys + 1; ++j)
    children[j] = (j == i + 1) ? newChild : node->children[k++];
  auto* sibling = new Node;
  node->count = kKeptAfterSplit;
  for (int j = 0; j < kMaxKeys; ++j)
    node->keys[j] = (j < kKeptAfterSplit) ? keys[j] : nullptr;
  for (int j = 0; j <= kMaxKeys; ++j)
    node->children[j] = (j <= kKeptAfterSplit) ? children[j] : nullptr;
  sibling->count = kMaxKeys - kKeptAfterSplit;
  for (int j = 0; j < sibling->count; ++j)
    sibling->keys[j] = keys[kKeptAfterSplit + 1 + j];
  for (int j = 0; j <= sibling->count; ++j)
    sibling->children[j] = children[kKeptAfterSplit + 1 + j];
  key = keys[kKeptAfterSplit];
  right = sibling;
  return InsertResult::Split;
}

} // namespace

QxHandleTree::QxHandleTree(QxDbStubFactory* factory) : factory_(factory) {}

QxHandleTree::~QxHandleTree()
{
  // Breadth first with a work list: no recursion, whatever the depth.
  std::deque<Node*> work;
  if (root_)
    work.push_back(root_);
  while (!work.empty()) {
    Node* node = work.front();
    work.pop_front();
    for (int j = 0; j <= node->count; ++j) {
      if (node->children[j])
        work.push_back(node->children[j]);
    }
    for (int j = 0; j < node->count; ++j) {
      if (factory_)
        factory_->freeStub(node->keys[j]);
    }
    delete node;
  }
}

QxDbStub* QxHandleTree::addStub(QxDbDatabase* database, QxDbHandle handle)
{
  QxDbStub* stub = factory_->createStub(database, handle);
  InsertResult result = InsertResult::Done;
  try {
    if (!root_) {
      root_ = new Node;
      root_->count = 1;
      root_->keys[0] = stub;
    } else {
      QxDbStub* key = stub;
      Node* right = nullptr;
      result = insertInto(root_, key, right);
      if (result == InsertResult::Split) {
        auto* newRoot = new Node;
        newRoot->count = 1;
        newRoot->keys[0] = key;
        newRoot->children[0] = root_;
        newRoot->children[1] = right;
        root_ = newRoot;
      }
    }
  } catch (...) {
    factory_->freeStub(stub);
    throw;
  }
  if (result == InsertResult::Duplicate) {
    factory_->freeStub(stub);
    throw QxError(eDuplicateHandle);
  }
  ++count_;
  if (nextHandle_.value() <= handle.value())
    nextHandle_ = handle.value() + 1;
  return stub;
}

QxDbStub* QxHandleTree::findStub(QxDbHandle handle) const
{
  const Node* node = root_;
  while (node) {
    const int i = keysBelow(node, handle);
    if (i < node->count && node->keys[i]->handle == handle)
      return node->keys[i];
    node = node->children[i];
  }
  return nullptr;
}

QxHandleTree::Iterator::Iterator(const QxHandleTree& tree) { descend(tree.root_); }

void QxHandleTree::Iterator::descend(Node* node)
{
  while (node && node->children[0]) {
    stack_.emplace_back(node, 0);
    node = node->children[0];
  }
  node_ = node;
  index_ = 0;
}

bool QxHandleTree::Iterator::done() const { return !node_ || index_ >= node_->count; }

QxDbStub* QxHandleTree::Iterator::current() const { return done() ? nullptr : node_->keys[index_]; }

void QxHandleTree::Iterator::next()
{
  if (done())
    return;
  ++index_;
  if (Node* child = node_->children[index_]) {
    stack_.emplace_back(node_, index_);
    descend(child);
    return;
  }
  if (index_ < node_->count)
    return;
  while (!stack_.empty()) {
    auto [node, index] = stack_.back();
    stack_.pop_back();
    if (index < node->count) {
      node_ = node;
      index_ = index;
      return;
    }
  }
  node_ = nullptr;
  index_ = 0;
}

void QxHandleTree::fillGapsBelow(QxDbHandle limit, std::vector<std::uint64_t> reserved)
{
  std::sort(reserved.begin(), reserved.end());
  reserved_ = std::move(reserved);
  reservedAt_ = 0;
  gapCursor_ = 1;
  gapLimit_ = limit.value();
}

void QxHandleTree::stopFillingGaps()
{
  gapCursor_ = gapLimit_ = 0;
  reserved_.clear();
  reservedAt_ = 0;
}

QxDbHandle QxHandleTree::freeHandle()
{
  // The cursor only moves up: each handle is passed over once per load.
  while (gapCursor_ < gapLimit_) {
    while (reservedAt_ < reserved_.size() && reserved_[reservedAt_] < gapCursor_)
      ++reservedAt_;
    const bool reservedHere = reservedAt_ < reserved_.size() && reserved_[reservedAt_] == gapCursor_;
    // A stub without an object is a reference made ahead: not free either.
    if (!reservedHere && !findStub(QxDbHandle(gapCursor_)))
      return QxDbHandle(gapCursor_);
    ++gapCursor_;
  }
  return nextHandle_;
}
