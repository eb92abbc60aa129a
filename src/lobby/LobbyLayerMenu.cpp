// The lobby's bottom menu, its hint badges, the lobby tutorial and the main tab. Waiting for the
// lobby menu and main tab; see docs/pending.md. The tab switch and the refill tick already call
// these members.

#include "lobby/LobbyLayer.h"

void LobbyLayer::makeBottomMenu() {}
void LobbyLayer::setMainContent() {}
void LobbyLayer::showTutorialTextBox() {}

void LobbyLayer::removeTutorialTextBox() {
    if (m_pContentLayer && m_pContentLayer->getChildByTag(kTutorialTextTag))
        m_pContentLayer->removeChildByTag(kTutorialTextTag, true);
}

void LobbyLayer::addNewHeroTutorialFinger(bool, float, float) {}
void LobbyLayer::addEnchantTutorialFinger(bool, float, float) {}
void LobbyLayer::initPromote_BuyCreature(bool) {}
void LobbyLayer::initPromote_Party(bool) {}
void LobbyLayer::initPromote_Adventure(bool) {}

// Members nothing in the game reaches yet but the gift-card draw reply.
void LobbyLayer::showGiftCardResult(bool, int) {}
void LobbyLayer::resetGiftCardCount() {}
