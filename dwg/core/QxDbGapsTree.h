// The free gaps of a paged DWG file (AC1018 and later) that an incremental
// save may write new data into: an unbalanced binary search tree keyed by
// gap size, whose nodes point back into the file's page map.
#pragma once

#include <cstdint>
#include <list>
#include <memory>

namespace IncSaveNamespace {

class PagesMapEntry;
// The page map of a file: its page and gap entries in file order.
using PagesMap = std::list<std::shared_ptr<PagesMapEntry>>;

class GapsTree {
public:
  struct Node {
    std::uint32_t size = 0;
    // The element of the page map that holds the gap's entry.
    PagesMap::iterator position;
    Node* left = nullptr;  // smaller sizes
    Node* right = nullptr; // equal or larger sizes
    Node* parent = nullptr;
  };

  GapsTree();
  virtual ~GapsTree();
  GapsTree(const GapsTree&) = delete;
  GapsTree& operator=(const GapsTree&) = delete;

  // Adds a gap; equal sizes go to the right of those already there.
  Node* insert(std::uint32_t size, PagesMap::iterator position);
  // The first node on the right spine from the root whose size is at
  // least `size`; null exactly when no gap is that large.
  Node* findFit(std::uint32_t size) const;
  // Takes a node out and frees it; null does nothing.
  void remove(Node* node);
  // The sum of the gap sizes the nodes' map entries hold; 0 when empty.
  std::uint64_t totalSize() const;

  Node* root() const { return root_; }
  Node* lastInserted() const { return lastInserted_; }
  std::uint32_t count() const { return count_; }

  // Walks over existing nodes: the leftmost and rightmost node of a
  // subtree, the in-order successor (null after the last), and the sum of
  // the map entries' gap sizes of a subtree.
  static Node* leftmost(Node* node);
  static Node* rightmost(Node* node);
  static Node* successor(Node* node);
  static std::uint64_t subtreeGapSize(const Node* node);

private:
  // Frees a subtree.
  static void freeNodes(Node* node);
  // Puts `replacement` (or null) where `node` hangs.
  void replaceInParent(Node* node, Node* replacement);

  Node* root_ = nullptr;
  Node* lastInserted_ = nullptr;
  std::uint32_t count_ = 0;
};

} // namespace IncSaveNamespace
