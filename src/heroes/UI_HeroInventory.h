#pragma once
// The lower half of the hero screen: the shared hero grid of every owned hero, the owned/maximum
// count and the inventory-extension button. A grid tap opens the hero popup with the party
// buttons that suit the hero; their callbacks hand the choice to the hero screen.

#include "engine/Layer.h"

class UI_NewHero;
namespace engine {
class LabelAtlas;
}

class UI_HeroInventory : public engine::Layer {
public:
    static constexpr int kExtendPriceRow = 200;

    static UI_HeroInventory* create();
    ~UI_HeroInventory() override;
    bool init() override;
    void onExit() override;
    const char* getTypeName() const override { return "UI_HeroInventory"; }

    void setOwner(UI_NewHero* owner) { m_pOwner = owner; }
    UI_NewHero* getOwner() const { return m_pOwner; }

    void init_Inventory();
    void createInventorySizeFont(engine::Node* node);
    // Shows "n/max"; 0 stands for the current hero count.
    void updateInventorySizeFont(int n);
    engine::LabelAtlas* getSizeLabel() const { return m_pSizeLabel; }

    void clickInventory(engine::Ref* card);
    void clickParticipateTeam(engine::Ref* popup);
    void clickPartyLeader(engine::Ref* popup);
    void clickPartyMember(engine::Ref* popup);
    void clickExtendInven(engine::Ref* sender);
    void sendInvenExtend(engine::Ref* sender);

private:
    void initUI();

    UI_NewHero* m_pOwner = nullptr;  // the screen this panel is part of
    engine::LabelAtlas* m_pSizeLabel = nullptr;
};
