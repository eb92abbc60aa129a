#include "social/UI_VisitFriend.h"

UI_VisitFriend* UI_VisitFriend::create() { return nullptr; }
engine::Node* UI_VisitFriend::setUIContents(const engine::Point&, stFriendBasicInfo*) { return nullptr; }

// Called by the lobby's back key.
void UI_VisitFriend::destroyPopUp() {}
