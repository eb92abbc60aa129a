#pragma once
// Readable dumps and queries of the node tree, for the desktop host and the tests.

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Node;

// One line a node: type, tag, z, position, size, visible, label text; children indented.
std::string dumpTree(const Node* root);
// Every node below `root` (root included) for which `match` is true, in drawing order.
std::vector<Node*> findNodes(Node* root, const std::function<bool(Node*)>& match);
// Follows child tags from `root`; null when a step is missing.
Node* findByTagPath(Node* root, const std::vector<int>& tags);
std::vector<Node*> findByType(Node* root, const std::string& typeName);
std::vector<Node*> findByText(Node* root, const std::string& text);

}  // namespace engine
