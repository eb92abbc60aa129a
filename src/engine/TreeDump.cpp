/*
 * Walks a node tree recursively, parent before children, either to print one line per node or to
 * gather the nodes a predicate accepts; the type and text searches are that gathering with a fixed
 * predicate.
 */
#include "engine/TreeDump.h"

#include <cstdio>

#include "engine/Node.h"

namespace engine {

namespace {
void dumpInto(const Node* n, int depth, std::string& out) {
    char line[256];
    // An empty string padded to depth * 2 makes the indent: depth 3 starts with six spaces. Beyond
    // 255 characters the line is cut; the label text is appended apart from it, at full length.
    std::snprintf(line, sizeof line, "%*s%s tag=%d z=%d pos=(%.1f,%.1f) size=(%.1f,%.1f) %s", depth * 2, "",
                  n->getTypeName(), n->getTag(), n->getZOrder(), n->getPositionX(), n->getPositionY(),
                  n->getContentSize().width, n->getContentSize().height, n->isVisible() ? "visible" : "hidden");
    out += line;
    const std::string text = n->getDisplayText();
    if (!text.empty()) out += " text=\"" + text + "\"";
    out += '\n';
    for (const Node* c : n->getChildren()) dumpInto(c, depth + 1, out);
}

void collect(Node* n, const std::function<bool(Node*)>& match, std::vector<Node*>& out) {
    if (match(n)) out.push_back(n);
    for (Node* c : n->getChildren()) collect(c, match, out);
}
}  // namespace

std::string dumpTree(const Node* root) {
    std::string out;
    if (root) dumpInto(root, 0, out);
    return out;
}

std::vector<Node*> findNodes(Node* root, const std::function<bool(Node*)>& match) {
    std::vector<Node*> out;
    if (root) collect(root, match, out);
    return out;
}

Node* findByTagPath(Node* root, const std::vector<int>& tags) {
    Node* n = root;
    for (int tag : tags) {
        // Catches a step that failed one round earlier; a miss on the last tag leaves through the
        // final return. An empty path gives `root` itself.
        if (!n) return nullptr;
        n = n->getChildByTag(tag);
    }
    return n;
}

std::vector<Node*> findByType(Node* root, const std::string& typeName) {
    // Only the exact name matches: "TransitionScene" does not find a TransitionFade.
    return findNodes(root, [&](Node* n) { return typeName == n->getTypeName(); });
}

std::vector<Node*> findByText(Node* root, const std::string& text) {
    return findNodes(root, [&](Node* n) { return n->getDisplayText() == text; });
}

}  // namespace engine
