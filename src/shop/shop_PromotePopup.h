#pragma once
// The premium-currency promotion popup: its buy button switches the main shop to the premium tab.
// No screen opens it.

#include "engine/Layer.h"
#include "engine/Types.h"

class shop_PromotePopup : public engine::Layer {
public:
    static shop_PromotePopup* createPopup();
    const char* getTypeName() const override { return "shop_PromotePopup"; }

    void showUI(const engine::Point& point);
    void clickBuyzerul(engine::Ref* sender);
    void closePopup(engine::Ref* sender);
};
