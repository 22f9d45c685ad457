#include "dwg/core/QxDbGapsTree.h"

#include "dwg/core/QxDbSectionPageMap.h"

#include <vector>

namespace IncSaveNamespace {

GapsTree::GapsTree() = default;

GapsTree::~GapsTree() { freeNodes(root_); }

// Iterative, so that a long chain (sizes inserted in order) cannot exhaust
// the stack.
void GapsTree::freeNodes(Node* node)
{
  std::vector<Node*> pending;
  if (node)
    pending.push_back(node);
  while (!pending.empty()) {
    Node* next = pending.back();
    pending.pop_back();
    if (next->left)
      pending.push_back(next->left);
    if (next->right)
      pending.push_back(next->right);
    delete next;
  }
}

GapsTree::Node* GapsTree::insert(std::uint32_t size, PagesMap::iterator position)
{
  Node* node = new Node;
  node->size = size;
  node->position = position;
  if (!root_) {
    root_ = node;
  } else {
    Node* at = root_;
    for (;;) {
      Node*& child = size < at->size ? at->left : at->right;
      if (!child) {
        child = node;
        node->parent = at;
        break;
      }
      at = child;
    }
  }
  ++count_;
  lastInserted_ = node;
  return node;
}

GapsTree::Node* GapsTree::findFit(std::uint32_t size) const
{
  for (Node* at = root_; at; at = at->right)
    if (at->size >= size)
      return at;
  return nullptr;
}

void GapsTree::replaceInParent(Node* node, Node* replacement)
{
  if (replacement)
    replacement->parent = node->parent;
  if (!node->parent)
    root_ = replacement;
  else if (node->parent->left == node)
    node->parent->left = replacement;
  else
    node->parent->right = replacement;
}

void GapsTree::remove(Node* node)
{
  if (!node)
    return;
  if (node->right && node->left) {
    Node* hook = leftmost(node->right);
    hook->left = node->left;
    node->left->parent = hook;
    replaceInParent(node, node->right);
  } else {
    replaceInParent(node, node->right ? node->right : node->left);
  }
  delete node;
  --count_;
}

std::uint64_t GapsTree::totalSize() const { return root_ ? subtreeGapSize(root_) : 0; }

GapsTree::Node* GapsTree::leftmost(Node* node)
{
  while (node->left)
    node = node->left;
  return node;
}

GapsTree::Node* GapsTree::rightmost(Node* node)
{
  while (node->right)
    node = node->right;
  return node;
}

GapsTree::Node* GapsTree::successor(Node* node)
{
  if (node->right)
    return leftmost(node->right);
  while (node->parent && node->parent->right == node)
    node = node->parent;
  return node->parent;
}

std::uint64_t GapsTree::subtreeGapSize(const Node* node)
{
  std::uint64_t total = 0;
  std::vector<const Node*> pending{node};
  while (!pending.empty()) {
    const Node* next = pending.back();
    pending.pop_back();
    total += std::uint32_t((*next->position)->size);
    if (next->left)
      pending.push_back(next->left);
    if (next->right)
      pending.push_back(next->right);
  }
  return total;
}

} // namespace IncSaveNamespace
