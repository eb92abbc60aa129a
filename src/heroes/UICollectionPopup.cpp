#include "heroes/UICollectionPopup.h"

// Waiting for the collection screens; see docs/pending.md.
UICollectionPopup* UICollectionPopup::create_Popup(engine::Node* parent, stInvenCharacterInfo* info) {
    (void)parent;
    (void)info;
    return nullptr;
}

// Called by the lobby's back key.
void UICollectionPopup::destroyHeroPopup(engine::Ref*) {}
