#pragma once
// Helpers the boot layer's files share: fetch completions bound to the layer's life, the boot
// documents' records and fields, and the boot milestones. Internal to src/boot.

#include <cstddef>
#include <functional>
#include <pugixml.hpp>
#include <string>

#include "boot/LoadingLayer.h"
#include "engine/Ref.h"
#include "net/HttpMgr.h"

namespace bootdoc {

// A fetch's completion that runs `fn` only while the boot layer still exists and is on the tree;
// the fetch itself does not keep the layer alive.
template <class... Args, class F>
std::function<void(Args...)> whileShown(LoadingLayer* layer, F fn) {
    return [weak = engine::WeakRef<LoadingLayer>(layer), fn](Args... args) {
        LoadingLayer* shown = weak.get();
        if (!shown || !shown->isRunning()) return;
        engine::RefGuard hold(shown);
        fn(shown, args...);
    };
}

// Leading digits after any surrounding whitespace (a pretty-printed document indents its numbers).
inline int leadingNumber(const char* s) {
    long long v = 0;
    while (s && (*s == ' ' || *s == '\t' || *s == '\r' || *s == '\n')) ++s;
    while (s && *s >= '0' && *s <= '9') {
        v = v * 10 + (*s++ - '0');
        if (v > 2147483647) return 2147483647;
    }
    return static_cast<int>(v);
}

inline std::string cut(const char* text, size_t max) {
    std::string s = text ? text : "";
    if (s.size() > max) {
        size_t n = max;
        while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
        s.resize(n);
    }
    return s;
}

// Records are the element children of the root; whitespace between them is not a record.
template <class F>
void forEachRecord(const std::string& text, F&& fn) {
    if (text.empty()) return;
    pugi::xml_document doc;
    if (!doc.load_buffer(text.data(), text.size())) return;
    pugi::xml_node root = doc.document_element();
    if (!root) return;
    for (pugi::xml_node rec = root.first_child(); rec; rec = rec.next_sibling())
        if (rec.type() == pugi::node_element) fn(rec);
}

inline const char* field(const pugi::xml_node& rec, const char* name) {
    return rec.child(name).child_value();
}

inline void milestone(const char* name) {
    HttpMgr::getInstance()->AdbrixFirst(name);
    HttpMgr::getInstance()->AdbrixRetention(name);
}

}  // namespace bootdoc
