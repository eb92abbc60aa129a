#pragma once
// The soul-stone evolution screen of lobby tab 32: the hero and its next form, the colour and
// count of soul stones the evolution takes, the player's four stone gauges and the gold cost. Its
// button checks stones, gold, enchant and level, confirms and sends "evolution", then returns to
// the hero tab at once; the reply brings the evolved hero. The screen does not refresh.

#include "engine/Layer.h"
#include "engine/Types.h"

struct stInvenCharacterInfo;
namespace engine {
class MenuItem;
class Sprite;
}  // namespace engine

class UISoulEvolution : public engine::Layer {
public:
    static constexpr int kGaugeFull =
        200;  // stones that fill a gauge; also the need of a hero without a kind

    static const char* const g_soulstoneIcon[5];
    static const char* const g_szSoulstoneProgress[5];
    static const char* const g_szSoulstoneArrow[5];

    static UISoulEvolution* create();
    const char* getTypeName() const override { return "UISoulEvolution"; }

    // Builds the screen for an owned hero centred at `point`; false without a hero or background.
    bool showUI(stInvenCharacterInfo* hero, const engine::Point& point);

    // The evolution button; its user data carries the hero's sequence id.
    void clickEvolutionBtn(engine::Ref* sender);
    void SendRequestEvol(engine::Ref* sender);
    void clickCloseBtn(engine::Ref* sender);

    int getHeroSequence() const { return m_nHeroSeq; }
    engine::Sprite* getBackground() const { return m_pBackground; }
    engine::MenuItem* getEvolutionItem() const { return m_pEvolutionItem; }

private:
    UISoulEvolution() = default;
    void initButton(int seq);
    void initGold(const stInvenCharacterInfo* hero);
    void initherocard(const stInvenCharacterInfo* hero);
    void initArrow(const stInvenCharacterInfo* hero);
    void initSoulStone();

    engine::Sprite* m_pBackground = nullptr;
    engine::MenuItem* m_pEvolutionItem = nullptr;
    int m_nHeroSeq = -1;
};
