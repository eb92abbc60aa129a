#pragma once
// The hero hub: a main page with the party and four buttons, and the four sub-screens it alone
// makes (party, normal growth, special growth, selling), which hand control back with page 4.
// Nothing in the game creates it; it stands ready as a component.

#include <string>

#include "engine/Layer.h"
#include "engine/Types.h"
#include "heroes/HeroSortImages.h"

class SpriteBigHeroCard;
class SpriteHeroCard;
namespace engine {
class LabelTTF;
}  // namespace engine

class UI_Hero : public engine::Layer {
public:
    static constexpr int kMainPage = 4;
    static constexpr int kCreatedPage = 34;
    static constexpr int kPartyTag = 30, kUpgradeTag = 31, kSpecialTag = 32, kSellTag = 33;

    // The hero screens' one sort table, under the hub's name.
    static constexpr const char* const (&s_srtImage_HeroUI_sortbtn)[5] = szSortBtnImgPath;

    // A new hub on its main page, not autoreleased (the caller releases it); null on failure.
    static UI_Hero* createHeroUI();
    ~UI_Hero() override;
    const char* getTypeName() const override { return "UI_Hero"; }

    void setUIContents();
    // The one page switch: 4 main, 5/30 party, 6/33 selling, 7/31 normal growth, 8/32 special.
    void createHeroSubContents(int page);
    void reloadPartyInfo();
    void setTooltipText(const std::string& text);
    void setAllLayerPos(const engine::Rect& rect);
    int getCurrentPage() const { return m_nPage; }
    SpriteBigHeroCard* getLeaderCard() const { return m_pLeader; }
    SpriteHeroCard* getMemberCard(int slot) const {
        return slot >= 1 && slot <= 4 ? m_pMember[slot - 1] : nullptr;
    }

    void clickPartyBtn(engine::Ref* sender);
    void clickUpgradeBtn(engine::Ref* sender);
    void clickSpecialUpgradeBtn(engine::Ref* sender);
    void clickHeroCancelBtn(engine::Ref* sender);
    void clickCloseBtn(engine::Ref* sender);

private:
    UI_Hero() = default;
    void createHeroInitLayer();
    void openFromButton(engine::Ref* sender);

    SpriteBigHeroCard* m_pLeader = nullptr;
    SpriteHeroCard* m_pMember[4] = {};
    engine::LabelTTF* m_pTip = nullptr;
    int m_nPage = kCreatedPage;
};
