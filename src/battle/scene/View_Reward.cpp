/*
 * Turns the last entry of the drop list into a coin at the drop's spot, which hops, blinks and
 * only then raises the battle's gold. Without a battle scene, a contents layer or a drop of type 1
 * it does nothing.
 */
#include "battle/scene/View_Reward.h"

#include "battle/combat/RewardMgr.h"
#include "battle/scene/GameMainLayer.h"
#include "battle/scene/ViewBattleboard.h"
#include "core/Bounded.h"
#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/SndMgr.h"
#include "engine/Actions.h"
#include "engine/Sprite.h"

using namespace engine;

void View_Reward::setViewReward() {
    GameDataMgr* gd = GameDataMgr::getInstance();
    auto* layer = dynamic_cast<GameMainLayer*>(gd->getRefGamemainLayer());
    ViewBattleboard* view = layer ? layer->getRefBattleBoard() : nullptr;
    Layer* contents = view ? view->getBattleLayer() : nullptr;
    RewardMgr* rewards = RewardMgr::getInstance();
    // The newest drop is the last one; an empty list asks for index -1, so the null test below has
    // to stay.
    const stReward* drop = rewards->getRewardItem(rewards->getRewardItemSize() - 1);
    if (!contents || !drop || drop->nType != 1) return;
    Sprite* coin = Sprite::create("Images/coin.png");
    if (!coin) return;
    // Decoded now, because the callback captures the plain number and must not touch the drop
    // record, which may be gone 1.5 seconds later (0.9 for the hop, six fades of 0.1).
    const int amount = Common::getFakeKey(drop->nValue);
    coin->setScale(0.35f);
    coin->setPosition(drop->ptDrop);
    contents->addChild(coin, 51);
    SndMgr::getInstance()->PlayEffect(65);
    // The counter is looked up again when the blink ends: the battle may have gone meanwhile.
    coin->runAction(Sequence::create(JumpBy::create(0.9f, Point(), 80.f, 1), FadeIn::create(0.1f),
                                     FadeOut::create(0.1f), FadeIn::create(0.1f), FadeOut::create(0.1f),
                                     FadeIn::create(0.1f), FadeOut::create(0.1f), CallFunc::create([amount] {
                                         auto* battle = dynamic_cast<GameMainLayer*>(
                                             GameDataMgr::getInstance()->getRefGamemainLayer());
                                         if (battle)
                                             battle->setGold(bounded::addClamped(battle->getGold(), amount));
                                     }),
                                     RemoveSelf::create()));
}
