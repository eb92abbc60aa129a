#pragma once
// The friend visit popup. Only the members the lobby calls so far, with empty bodies; see
// docs/pending.md.

#include "engine/Layer.h"
#include "engine/Types.h"

struct stFriendBasicInfo;

class UI_VisitFriend : public engine::Layer {
public:
    static UI_VisitFriend* create();
    engine::Node* setUIContents(const engine::Point& point, stFriendBasicInfo* record);

    // ---- Called by the lobby's back key; empty until the visit popup lands ----
    void destroyPopUp();
};
