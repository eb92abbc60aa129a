#pragma once
// The collection book, kept across tab switches. Only the members the lobby calls so far, with empty bodies;
// see docs/pending.md.

#include "engine/Layer.h"
#include "engine/Types.h"

class UICollection : public engine::Layer {
public:
    static UICollection* getInstance();
    engine::Node* setUIContents(const engine::Point& point);
    void initTableView();
};
