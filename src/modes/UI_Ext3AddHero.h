#pragma once
// The soul dungeon's add-hero screen (lobby tab 23): fills empty places of the soul party with
// heroes picked in the shared hero grid, each creature kind at most once in the party. From the
// ready screen's add button it fills every empty slot in order; from a tap on an empty card only
// that slot. OK sends the new party ("soulparty"); the lobby leaves the screen on the reply.

#include <vector>

#include "engine/Layer.h"
#include "net/ReplyWait.h"

class BlockLayer;
class SpriteHeroCard;
namespace engine {
class MenuItemImage;
class Sprite;
}  // namespace engine

class UI_Ext3AddHero : public engine::Layer {
public:
    static constexpr int kSlots = 15;
    static constexpr int kMaxKinds = 16;
    static const char* const szAddHero_SortBtnImagePath[5];

    static UI_Ext3AddHero* create();
    ~UI_Ext3AddHero() override;
    const char* getTypeName() const override { return "UI_Ext3AddHero"; }

    // False when the background cannot be made.
    bool ShowUI(bool oneSlot);
    void selectHeroInventory(engine::Ref* sender);
    void clickOkBtn(engine::Ref* sender);
    // Each frame while the party is out: a save the server did not take gives the OK back.
    void watchSave(float dt);
    void ClickCloseBtn(engine::Ref* sender);
    void callbackBtnUpDown(engine::Ref* sender);
    void callbackBtnSort(engine::Ref* sender);
    void callbackBtnSortPopup(engine::Ref* sender);

    void initExt3MemberTableID() { m_vecKinds.clear(); }
    bool pushExt3MemberTableID(int kind);
    void removeExt3MemberTableID(int kind);
    bool isExt3MemberTableID(int kind) const;

    // The party OK sends: the stored party with the picks in the add slot (one-slot mode) or in
    // the empty slots in order.
    void buildMembers(int (&members)[kSlots]) const;

    const std::vector<int>& getKinds() const { return m_vecKinds; }
    int getSortDirection() const { return m_nSortDirection; }
    engine::MenuItemImage* getSortButton() const { return m_pSortBtn; }
    BlockLayer* getSortPopup() const { return m_pSortPopup; }

private:
    UI_Ext3AddHero() = default;
    void setMainContents();
    void sortAndReload(int key);

    engine::Sprite* m_pBackground = nullptr;
    engine::MenuItemImage* m_pSortBtn = nullptr;
    BlockLayer* m_pSortPopup = nullptr;
    int m_nSortDirection = 0;  // 0 high to low, 1 low to high
    int m_nFilled = 0;
    bool m_bOneSlot = false;
    std::vector<int> m_vecKinds;
    engine::MenuItemImage* m_pOkBtn = nullptr;
    net::ReplyWait m_saveWait;
};
