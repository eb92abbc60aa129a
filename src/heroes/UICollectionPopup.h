#pragma once
// The collection-book detail popup for a creature shown by a sample hero record, added to its
// parent with tag 8887. While it is open collection cards ignore taps.

#include "engine/Layer.h"

struct stInvenCharacterInfo;

class UICollectionPopup : public engine::Layer {
public:
    static constexpr int kTag = 8887;

    // Null, showing nothing, for a null parent or record.
    static UICollectionPopup* create_Popup(engine::Node* parent, stInvenCharacterInfo* info);

    // ---- Called by the lobby's back key; empty until the collection popup lands ----
    void destroyHeroPopup(engine::Ref* sender);
};
