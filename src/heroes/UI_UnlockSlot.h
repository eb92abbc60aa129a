#pragma once
// The equipment slot unlock screen of lobby tab 31: the hero with its three slots, one material
// hero of the same grade picked from the shared hero grid, the gold price, a confirmation and
// "unlockslot". Once the reply and the hero-inventory refresh it asks for have come with code 1,
// the lobby returns to the hero tab and the hero popup plays its unlock effect once.
//
// Heroes are held by sequence id; the chosen grid card is found again by its hero.

#include <cstdint>

#include "engine/Layer.h"
#include "engine/Types.h"
#include "net/ReplyWait.h"

struct stInvenCharacterInfo;
namespace engine {
class LabelAtlas;
class Sprite;
}  // namespace engine

class UI_UnlockSlot : public engine::Layer {
public:
    static constexpr int kPriceRow = 501;  // TB_RANDOM row of the price, in gold

    static UI_UnlockSlot* create();
    ~UI_UnlockSlot() override;
    const char* getTypeName() const override { return "UI_UnlockSlot"; }

    // Builds the screen for the hero centred at `point`; false (nothing built) without a hero.
    bool showUI(stInvenCharacterInfo* hero, const engine::Point& point);
    static int getPrice();

    void clickInventory(engine::Ref* sender);
    void callbackEmpty(engine::Ref* sender);
    void clickBtnUnLock(engine::Ref* sender);
    void sendPacket(engine::Ref* sender);
    void waitPacket(float dt);
    void clickBtnExit(engine::Ref* sender);
    void createMainHeroCard(stInvenCharacterInfo* hero);
    void createSubHeroCard(stInvenCharacterInfo* hero);

    int getHeroSequence() const { return m_nHeroSeq; }
    int getMaterialSequence() const { return m_nMaterialSeq; }
    bool isWaiting() const { return m_bWaiting; }
    engine::Sprite* getBackground() const { return m_pBackground; }
    engine::Node* getMaterialSlot() const { return m_pMaterialSlot; }
    engine::Node* getThirdSlotImage() const { return m_pThirdSlot; }
    engine::LabelAtlas* getPriceLabel() const { return m_pPriceLabel; }

private:
    UI_UnlockSlot() = default;
    void createGrid();

    int m_nChosenSeq = -1;  // the hero whose grid card carries the choice mark
    engine::Node* m_pMaterialSlot = nullptr;
    engine::Sprite* m_pBackground = nullptr;
    engine::LabelAtlas* m_pPriceLabel = nullptr;
    engine::Node* m_pThirdSlot = nullptr;
    int m_nHeroSeq = -1;
    int m_nMaterialSeq = -1;
    bool m_bWaiting = false;
    net::ReplyWait m_wait;
};
