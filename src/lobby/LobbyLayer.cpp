// The lobby hub (waiting for the lobby; see docs/pending.md).

#include "lobby/LobbyLayer.h"

#include "net/HttpMgr.h"

engine::Scene* LobbyLayer::scene() { return nullptr; }
UITopStatus* LobbyLayer::getTopStatus() const { return nullptr; }

void LobbyLayer::changeContentLayerWithMenuIndex(int, int) {}

void LobbyLayer::gameStartResponse(int) {}
void LobbyLayer::setCurrentStamina(int) {}
void LobbyLayer::refreshStamina_Ext1Rank() {}
void LobbyLayer::refreshStamina_Ext1Ready() {}
int LobbyLayer::getCurrTab() const { return -1; }
void LobbyLayer::partyReload() {}
void LobbyLayer::updateHeroSize() {}
void LobbyLayer::reloadStageShop() {}
void LobbyLayer::resetRewardBox() {}
void LobbyLayer::SetNewHeroDataForUI(stInvenCharacterInfo*) {}
UIGotcha* LobbyLayer::GetGotchaUI() const { return nullptr; }
void LobbyLayer::setVisitFriendUI() {}
void LobbyLayer::removeNewImageOnFriendBtn() {}
void LobbyLayer::createQuestUI() {}
void LobbyLayer::showGiftCardResult(bool, int) {}
void LobbyLayer::resetGiftCardCount() {}

LobbyLayer::~LobbyLayer() { HttpMgr::getInstance()->clearLobbyLayer(this); }
