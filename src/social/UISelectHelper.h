#pragma once
// The helper choice before a stage, kept across tab switches. Only the members the lobby calls so far, with
// empty bodies; see docs/pending.md.

#include "engine/Layer.h"
#include "engine/Types.h"

class UISelectHelper : public engine::Layer {
public:
    static UISelectHelper* getInstance();
    engine::Node* setUIContents(engine::Node* parent, const engine::Point& point);
    void initTableView();
};
