#pragma once
// The detail popup of one creature of the collection book, opened by a collection card with its
// sample hero record (level 30, the table's default skills and stats): big card, name, stats,
// attack-speed grade, class, the skills of both skill groups with an explanation on tap, and the
// description. Added to its parent at z INT_MAX - 1 with tag 8887. It keeps a copy of the record,
// so the card that lent it may go (a book or tab switch) while the popup stays. While it is open
// the game state's collection-touch flag is false and collection cards ignore taps.

#include <memory>

#include "engine/Layer.h"

struct stInvenCharacterInfo;
namespace engine {
class Sprite;
}

class UICollectionPopup : public engine::Layer {
public:
    static constexpr int kTag = 8887;
    static const char* const strCol_AttackSPD[5];
    static const char* const strCol_ImgLClassIcon[11];
    static const int nCol_TxtLClass[11];

    // Null, showing nothing, for a null parent or record or a creature without TB_CREATURE row.
    static UICollectionPopup* create_Popup(engine::Node* parent, stInvenCharacterInfo* info);
    ~UICollectionPopup() override;
    const char* getTypeName() const override { return "UICollectionPopup"; }

    // Lets the collection cards take taps again and leaves the parent (the lobby's back key too).
    void destroyHeroPopup(engine::Ref* sender);
    void clickCloseBtn(engine::Ref* sender);
    // Shows the skill whose id is the sender's tag in the explanation panel.
    void clickSpell(engine::Ref* sender);
    // Any touch that ends outside the buttons closes the explanation panel.
    void ccTouchesEnded(const engine::TouchSet& touches, engine::Event* event) override;

    const stInvenCharacterInfo* getHero() const { return m_pHero.get(); }
    engine::Sprite* getSkillPanel() const { return m_pSkillPanel; }
    engine::Sprite* getBackground() const { return m_pBackground; }

private:
    UICollectionPopup() = default;
    bool initSprite(engine::Node* parent);
    void initherocard();
    void initName();
    void initstat();
    void initskillInfo(int groupA, int groupB);
    void initCreatureInfo();

    engine::Node* m_pParent = nullptr;
    std::unique_ptr<stInvenCharacterInfo> m_pHero;  // the popup's own copy
    engine::Sprite* m_pSkillPanel = nullptr;
    engine::Sprite* m_pBackground = nullptr;
    bool m_bClosed = false;
};
