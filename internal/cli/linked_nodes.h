// A forward iterator over nodes that are threaded through a link of their
// own, for the lists that a run fills and that own nothing.
#pragma once

#include <cstddef>
#include <iterator>

namespace vo::cli {

// `Next(node)` names the link; it is looked up when the iterator is used, so
// the node type may still be incomplete where a list of it is declared.
template <typename Node>
class LinkedNodes {
 public:
  using iterator_category = std::forward_iterator_tag;
  using value_type = Node;
  using difference_type = std::ptrdiff_t;
  using pointer = Node*;
  using reference = Node&;

  LinkedNodes() = default;
  explicit LinkedNodes(Node* node) : node_(node) {}
  Node& operator*() const { return *node_; }
  Node* operator->() const { return node_; }
  LinkedNodes& operator++() {
    node_ = Next(*node_);
    return *this;
  }
  LinkedNodes operator++(int) {
    LinkedNodes before = *this;
    ++*this;
    return before;
  }
  bool operator==(const LinkedNodes&) const = default;

 private:
  Node* node_ = nullptr;
};

}  // namespace vo::cli
