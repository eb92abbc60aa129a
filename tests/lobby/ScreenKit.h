#pragma once
// Queries the lobby screens' tests share: sprites by picture, labels by text, the rows of a list.

#include <string>
#include <vector>

#include "engine/LabelAtlas.h"
#include "engine/LabelTTF.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"

namespace screenkit {

inline void collect(engine::Node* root, std::vector<engine::Node*>& out) {
    if (!root) return;
    out.push_back(root);
    for (engine::Node* c : root->getChildren()) collect(c, out);
}

// Sprites under `root` (itself included) whose picture path ends with `suffix`.
inline std::vector<engine::Sprite*> spritesOf(engine::Node* root, const std::string& suffix) {
    std::vector<engine::Node*> all;
    collect(root, all);
    std::vector<engine::Sprite*> out;
    for (engine::Node* n : all) {
        auto* s = dynamic_cast<engine::Sprite*>(n);
        if (!s || !s->getTexture()) continue;
        const std::string& p = s->getTexture()->getPath();
        if (p.size() >= suffix.size() && p.compare(p.size() - suffix.size(), suffix.size(), suffix) == 0)
            out.push_back(s);
    }
    return out;
}

inline engine::Sprite* spriteOf(engine::Node* root, const std::string& suffix) {
    auto all = spritesOf(root, suffix);
    return all.empty() ? nullptr : all.front();
}

// Label texts under `root`, TTF and atlas labels alike.
inline std::vector<std::string> textsOf(engine::Node* root) {
    std::vector<engine::Node*> all;
    collect(root, all);
    std::vector<std::string> out;
    for (engine::Node* n : all) {
        if (auto* l = dynamic_cast<engine::LabelTTF*>(n)) out.push_back(l->getString());
        if (auto* a = dynamic_cast<engine::LabelAtlas*>(n)) out.push_back(a->getString());
    }
    return out;
}

inline bool hasText(engine::Node* root, const std::string& text) {
    for (const std::string& t : textsOf(root))
        if (t == text) return true;
    return false;
}

template <class T>
T* firstOf(engine::Node* root) {
    std::vector<engine::Node*> all;
    collect(root, all);
    for (engine::Node* n : all)
        if (auto* t = dynamic_cast<T*>(n)) return t;
    return nullptr;
}

}  // namespace screenkit
