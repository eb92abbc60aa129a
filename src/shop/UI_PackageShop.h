#pragma once
// The package offer: while the game state's offer flag is set, a visit of the shop tab shows the
// package on offer (its downloaded picture in a frame, a buy and a cancel button) in place of the
// main shop. Made per visit; every button clears the offer flag. Buying hands the package's product
// number to the store; the purchase reply moves the offer on to the next package.

#include "engine/Layer.h"
#include "engine/Types.h"

namespace engine {
class Sprite;
}

class UI_PackageShop : public engine::Layer {
public:
    // Returned autoreleased; null when it cannot be made.
    static UI_PackageShop* createUI();
    const char* getTypeName() const override { return "UI_PackageShop"; }
    // Builds the offer of package `packageIndex`; 0 (building nothing) when the package has no
    // picture to show.
    int showUI(int packageIndex);

    // The buy button and the picture, the cancel button (the main shop instead), the close button
    // (the lobby's main tab).
    void clickPurchaseBtn(engine::Ref* sender);
    void clickCloseBtn(engine::Ref* sender);
    void clickXBtn(engine::Ref* sender);

    engine::Sprite* getPurchasePopup() const { return m_pPurchasePopup; }

private:
    UI_PackageShop() = default;

    engine::Sprite* m_pPurchasePopup = nullptr;  // on the background; the buttons sit on it
};
