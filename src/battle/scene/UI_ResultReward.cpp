// The reward card pick of the result screen and its one re-pick.

#include "battle/scene/UI_Result.h"
#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/Rand48.h"
#include "core/SndMgr.h"
#include "engine/Actions.h"
#include "engine/Animate.h"
#include "engine/Animation.h"
#include "engine/Director.h"
#include "engine/LabelTTF.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "net/HttpMgr.h"
#include "ui/widgets/CommonUI.h"
#include "ui/widgets/LoadingMgr.h"
#include "ui/widgets/RewardCard.h"

using namespace engine;

namespace {

constexpr const char* kCardBack = "Images/lobby_ui/common/herocard/scard_back.png";
constexpr const char* kShield = "Images/play/result/resultbackimage.png";

GameDataMgr* gd() { return GameDataMgr::getInstance(); }

// Packs a bool into the void* that callbackCardChange takes. That method tests just for null, so
// "off" has to be the null pointer.
void* flag(bool on) { return reinterpret_cast<void*>(static_cast<intptr_t>(on ? 1 : 0)); }

// The card-back menu of a holder, or the deck's card back.
Sprite* makeBackSprite() {
    Sprite* s = Sprite::create(kCardBack);
    if (s) s->setRotation(-35.f);
    return s;
}

}  // namespace

// A null holder gives null, so callers can pass a holder that was not built and test the result
// once.
Node* UI_Result::holderChild(Node* holder, int tag) const {
    return holder ? holder->getChildByTag(tag) : nullptr;
}

// The argument order flips here: this method takes type before value, while changeCard takes value
// before type. A holder whose card could not be created is left as it is.
void UI_Result::setHolderReward(Node* holder, int type, int value) {
    if (auto* card = dynamic_cast<RewardCard*>(holderChild(holder, kTagCard))) card->changeCard(value, type);
}

// Sets up the table and the deck, then leaves the rest to a chain of timed callbacks:
// callbackinitRewardCard lays out the cards, callbackStartCardAni gathers and deals them, and
// callback_ReaddyClickRewardCard finally unlocks the clicks.
void UI_Result::startRewardCard(Node* frame) {
    if (!frame) return;
    // 1. No table: no pick, the way out at once.
    m_pCardTable = Sprite::create("Images/lobby_ui/shop/gotchabg00.png");
    if (!m_pCardTable) {
        initLeaveButtons();
        return;
    }
    // 2, 3.
    m_bCardsClickable = m_bCardButtonsMade = false;
    // -1 means nothing is picked yet. clickCard uses the sign to tell the first pick from the
    // re-pick.
    m_nPickedCard = -1;
    m_pCardTable->setPosition(Point(frame->getContentSize().width / 2.f, 300.f));
    frame->addChild(m_pCardTable, 10);
    // 4. A shield behind the cards.
    if (MenuItemImage* item = MenuItemImage::create(kShield, kShield)) {
        item->setAnchorPoint(Point(0.f, 0.f));
        item->setPosition(Point(0.f, 0.f));
        if (Menu* shield = Menu::createWithItem(item)) {
            // Negating the table's world position puts the shield at the world origin, wherever
            // the table stands. This needs the table to be in the frame already, since the
            // conversion goes through its parents: an unscaled table at world (20, 100) gives
            // (-20, -100).
            shield->setPosition(-m_pCardTable->convertToWorldSpace(Point(0.f, 0.f)));
            m_pCardTable->addChild(shield, -1);
        }
    }
    // 5. The deck.
    Node* deck = Node::create();
    deck->setPosition(Point(323.f, 730.f));
    m_pCardTable->addChild(deck, 3);
    float backHeight = 0.f;
    if (Sprite* back = makeBackSprite()) {
        back->setScale(1.5f);
        deck->addChild(back, 0, kTagBack);
        backHeight = back->getContentSize().height;
    }
    deck->runAction(RepeatForever::create(OrbitCamera::create(0.7f, 1.f, 0.f, 0.f, 360.f, 0.f, 0.f)));
    // The deck drops to a height equal to its scaled back, the picture height times 1.5. Without a
    // picture the height is 0, but the sequence still runs, so the cards are laid out either way.
    deck->runAction(
        Sequence::create(DelayTime::create(0.01f), MoveTo::create(0.4f, Point(323.f, 1.5f * backHeight)),
                         DelayTime::create(0.1f),
                         CallFuncN::create(this, callfuncN_selector(UI_Result::callbackinitRewardCard))));
}

void UI_Result::callbackinitRewardCard(Node* deck) {
    if (!m_pCardTable) return;
    // One random offset rotates the three entries, so each is shown exactly once. With r = 1,
    // holders 0, 1 and 2 show entries 2, 0 and 1.
    const long r = Rand48::lrand48() % 3;
    for (int k = 0; k < 3; ++k) {
        Node* holder = Node::create();
        holder->setPosition(Point(123.f + 200.f * k, 530.f));
        m_pCardTable->addChild(holder, 1, kHolderTag + k);
        m_pRewardCard[k] = holder;
        const st_ShowRewardInfo show = gd()->getShowRewardInfo(static_cast<int>((k + 1 + r) % 3));
        if (RewardCard* card = RewardCard::createRewardCard(show.nValue, show.nType))
            holder->addChild(card, 2, kTagCard);
        Sprite* back = makeBackSprite();
        MenuItemSprite* item =
            back ? MenuItemSprite::create(back, makeBackSprite(), this, menu_selector(UI_Result::clickCard))
                 : nullptr;
        if (item) {
            // The item carries the same tag as its holder because clickCard receives the item, not
            // the holder, and works out the card index from that tag.
            item->setTag(kHolderTag + k);
            if (Menu* menu = Menu::createWithItem(item)) {
                item->setPosition(Point(0.f, 0.f));
                menu->setPosition(Point(0.f, 0.f));
                menu->setAnchorPoint(Point(0.5f, 0.5f));
                // The back stays hidden during the preview, when the three rewards lie face up.
                // dealHolder turns the cards over later.
                menu->setVisible(false);
                holder->addChild(menu, 3, kTagBack);
            }
        }
        // The preview lasts 0.8 s and the gathering 0.35 s, so the holders are done at 1.15 s. The
        // deck's callback below waits 1.5 s and must stay the longer of the two.
        holder->runAction(Sequence::create(
            DelayTime::create(0.8f),
            Spawn::create(MoveTo::create(0.35f, Point(319.f, 140.f)), ScaleTo::create(0.35f, 0.1f))));
    }
    if (deck)
        deck->runAction(
            Sequence::create(DelayTime::create(1.5f),
                             CallFuncN::create(this, callfuncN_selector(UI_Result::callbackStartCardAni))));
}

void UI_Result::callbackStartCardAni(Node* deck) {
    if (deck) deck->removeFromParentAndCleanup(true);
    for (Node* holder : m_pRewardCard) {
        if (!holder) continue;
        holder->stopAllActions();
        // Gathering shrank the holder to a tenth of its size, and dealHolder does not touch the
        // scale, so it is restored here.
        holder->setScale(1.f);
        dealHolder(holder, false);
    }
    if (!m_pGiftCaption) return;
    m_pGiftCaption->setScale(1.5f);
    // The caption appears at 1.5 times its size, drops 40 units while shrinking to normal, and
    // then sounds and shakes three times. The spawn lasts 0.1 s, its longer part, so the sound
    // comes when the shrinking ends.
    std::vector<FiniteTimeAction*> steps = {
        DelayTime::create(0.4f), Show::create(),
        Spawn::create(MoveBy::create(0.05f, Point(0.f, -40.f)), ScaleTo::create(0.1f, 1.f)),
        CallFuncN::create(this, callfuncN_selector(UI_Result::callback_StampSound))};
    for (int i = 0; i < 3; ++i) steps.push_back(CommonUI::actShakefunc(0.05f, Point(3.f, 3.f)));
    m_pGiftCaption->runAction(Sequence::create(steps));
}

void UI_Result::callback_StampSound(Node* node) {
    (void)node;
    SndMgr::getInstance()->PlayEffect(22);
}

void UI_Result::moveRewardCardinitPos(Node* holder) { dealHolder(holder, false); }

// Turns a holder face down, spins it, and moves it through the middle to its slot, where the
// clicks are unlocked. Both the first deal and the re-pick use it. `again` also stops whatever the
// holder was still doing.
void UI_Result::dealHolder(Node* holder, bool again) {
    if (!holder) return;
    // A re-pick can come back while the cards still turn over: that turn must not end face up.
    if (again) holder->stopAllActions();
    callbackCardChange(holder, flag(false));
    if (Node* menu = holderChild(holder, kTagBack)) {
        for (Node* item : menu->getChildren())
            if (auto* sprite = dynamic_cast<MenuItemSprite*>(item))
                if (Node* image = sprite->getNormalImage()) image->setRotation(-35.f);
    }
    // The slot comes from the holder's tag, so the tags must stay kHolderTag plus 0 to 2. The
    // three slots lie at x = 159, 319 and 479.
    const int k = holder->getTag() - kHolderTag;
    // This spin has no end of its own; callback_EndCardSelect stops it once a card is picked.
    holder->runAction(RepeatForever::create(OrbitCamera::create(1.f, 1.f, 0.f, 0.f, 360.f, 0.f, 0.f)));
    holder->runAction(Sequence::create(
        MoveTo::create(0.3f, Point(319.f, 270.f)), DelayTime::create(0.2f),
        MoveTo::create(0.5f, Point(159.f + 160.f * k, 270.f)),
        CallFuncN::create(this, callfuncN_selector(UI_Result::callback_ReaddyClickRewardCard))));
}

// Each dealt holder calls this after its 1 s move. Repeated calls do no harm, as they set the same
// flag.
void UI_Result::callback_ReaddyClickRewardCard(Node* node) {
    (void)node;
    m_bCardsClickable = true;
}

// Card and back are always shown as opposites. callback_EndCardSelect relies on this when it reads
// the back's visibility to find the cards that still lie face down.
void UI_Result::callbackCardChange(Node* holder, void* faceUp) {
    const bool up = faceUp != nullptr;
    if (Node* card = holderChild(holder, kTagCard)) card->setVisible(up);
    if (Node* back = holderChild(holder, kTagBack)) back->setVisible(!up);
}

// Runs halfway through the turn, when the card stands edge-on and the swap cannot be seen. Just a
// picked holder has a glow, so the other cards turn without the sound.
void UI_Result::callbackCardRotate(Node* holder) {
    callbackCardChange(holder, flag(true));
    if (Node* glow = holderChild(holder, kTagGlow)) {
        glow->setVisible(true);
        SndMgr::getInstance()->PlayEffect(72);
    }
}

// Whichever card is clicked shows m_GivenReward; the click decides the place, not the prize. The
// remaining cards are then filled from the show list, and the picked card rises before
// callback_EndCardSelect turns the cards.
void UI_Result::clickCard(Ref* sender) {
    auto* item = dynamic_cast<Node*>(sender);
    if (!item) return;
    const int k = item->getTag() - kHolderTag;
    if (k < 0 || k > 2) return;  // only the three holders
    // This comes before the lock test, so a tap on a card hides the caption even while picking is
    // not allowed.
    if (m_pGiftCaption && m_pGiftCaption->isVisible()) m_pGiftCaption->setVisible(false);
    if (!m_bCardsClickable || !m_pRewardCard[k]) return;
    if (m_nPickedCard == k) return;  // the first pick stays up
    const st_ShowRewardInfo given = gd()->m_GivenReward;
    if (m_nPickedCard < 0) {
        // 2. The two others show entries 0 and 1 in a random order.
        const bool even = Rand48::lrand48() % 2 == 0;
        // `next` counts the unpicked cards handled so far. An even draw gives them entries 0 then
        // 1, an odd draw 1 then 0.
        int next = 0;
        for (int other = 0; other < 3; ++other) {
            if (other == k) continue;
            const st_ShowRewardInfo show = gd()->getShowRewardInfo(even ? next : 1 - next);
            setHolderReward(m_pRewardCard[other], show.nType, show.nValue);
            ++next;
        }
        // Stored at the first pick alone, so the re-pick does not overwrite the first reward.
        m_nFirstReward[0] = given.nType;
        m_nFirstReward[1] = given.nValue;
    } else {
        // 3. The third card shows an entry that differs from the new reward.
        int pick = 0;
        // The last differing entry wins. If entry 0 equals the new reward and entry 1 differs,
        // pick is 1; if both differ it is also 1; if neither differs it stays 0.
        for (int i = 0; i < 2; ++i) {
            const st_ShowRewardInfo show = gd()->getShowRewardInfo(i);
            if (show.nType != given.nType || show.nValue != given.nValue) pick = i;
        }
        for (int other = 0; other < 3; ++other) {
            if (other == k || other == m_nPickedCard) continue;
            const st_ShowRewardInfo show = gd()->getShowRewardInfo(pick);
            setHolderReward(m_pRewardCard[other], show.nType, show.nValue);
        }
    }
    // 4, 5.
    setHolderReward(m_pRewardCard[k], given.nType, given.nValue);
    // Must come after the branches above, which still read the old value as the first pick.
    m_nPickedCard = k;
    m_bCardsClickable = false;
    Node* holder = m_pRewardCard[k];
    holder->runAction(
        Sequence::create(MoveBy::create(0.35f, Point(0.f, 200.f)), DelayTime::create(0.1f),
                         CallFuncN::create(this, callfuncN_selector(UI_Result::callback_EndCardSelect))));
}

// The card turns from 0 to 90 degrees, swaps sides, and goes on from 270 to 360. Jumping over the
// half circle in between keeps the face from appearing mirrored.
void UI_Result::callback_TurnOverCard(Node* holder) {
    if (!holder) return;
    holder->runAction(
        Sequence::create(OrbitCamera::create(0.35f, 1.f, 0.f, 0.f, 90.f, 0.f, 0.f),
                         CallFuncN::create(this, callfuncN_selector(UI_Result::callbackCardRotate)),
                         OrbitCamera::create(0.35f, 1.f, 0.f, 270.f, 90.f, 0.f, 0.f)));
}

void UI_Result::callback_EndCardSelect(Node* picked) {
    for (Node* holder : m_pRewardCard) {
        if (!holder) continue;
        holder->stopAllActions();
        // Only the cards still face down turn (the first pick stays up after a re-pick).
        if (Node* back = holderChild(holder, kTagBack); back && back->isVisible())
            callback_TurnOverCard(holder);
    }
    // The buttons come up while the cards are still turning, so a re-pick can be asked for before
    // the turn ends.
    if (m_pCardTable) init_RewardCardBtn(m_pCardTable);
    Node* card = holderChild(picked, kTagCard);
    // One glow per holder. A holder without a card gets none, and callbackCardRotate then shows
    // and plays nothing for it.
    if (!card || holderChild(picked, kTagGlow)) return;
    Sprite* glow = Sprite::create();
    if (!glow) return;
    const Size s = card->getContentSize();
    glow->setPosition(Point(s.width / 2.f - 4.f, s.height / 2.f - 1.f));
    glow->setAnchorPoint(Point(0.5f, 0.5f));
    glow->setScale(2.f);
    // Hidden until callbackCardRotate shows it at the half turn; otherwise it would shine over the
    // card's back.
    glow->setVisible(false);
    picked->addChild(glow, 4, kTagGlow);
    if (Animation* frames =
            CommonUI::animatebyplist("Images/fx/ui_fx/summonhero_cardglow.plist", "cardglow_", 16)) {
        frames->setDelayPerUnit(0.0825f);
        glow->runAction(RepeatForever::create(Animate::create(frames)));
    }
}

void UI_Result::callback_disappear(Node* node) {
    if (node) node->removeFromParentAndCleanup(true);
}

// ---- Buttons and the re-pick ----

bool UI_Result::videoPossible() const {
    // Mode 3 and stage 1 never offer a video; elsewhere it depends on whether an ad is ready at
    // this moment.
    if (gd()->m_nGameMode == 3 || gd()->m_nSelectStage == 1) return false;
    return HttpMgr::getInstance()->CheckUnityAds();
}

// The menu is added to m_pCardTable, which must exist, and the caller sets its position. Returns
// null when the picture or the menu cannot be made, so callers test the result.
Menu* UI_Result::makeRewardButton(const char* normal, const char* pressed, int text, bool small,
                                  SEL_MenuHandler handler) {
    MenuItemImage* item = MenuItemImage::create(normal, pressed, this, handler);
    if (!item) return nullptr;
    const Size s = item->getContentSize();
    LabelTTF* caption =
        small ? LabelTTF::create(Common::GetStr(text), Common::GetStr(1000), 34.f, Size(400.f, 44.f),
                                 kTextAlignmentLeft, kVerticalTextAlignmentCenter)
              : LabelTTF::create(Common::GetStr(text), Common::GetStr(1000), 38.f, Size(400.f, 48.f),
                                 kTextAlignmentCenter, kVerticalTextAlignmentCenter);
    if (caption) {
        caption->setColor(Color3B(255, 255, 255));
        caption->setPosition(small ? Point(175.f + s.width / 2.f, 2.f + s.height / 2.f)
                                   : Point(s.width / 2.f, 5.f + s.height / 2.f));
        item->addChild(caption, 5);
    }
    // The scale goes on the item after its caption is attached, so both shrink together.
    if (small) item->setScale(0.8f);
    Menu* menu = Menu::createWithItem(item);
    if (!menu) return nullptr;
    item->setPosition(Point(0.f, 0.f));
    menu->setAnchorPoint(Point(0.5f, 0.5f));
    m_pCardTable->addChild(menu, 5);
    return menu;
}

// Called after each pick and lays the buttons out anew. The foreign-table test matters because
// makeRewardButton adds to m_pCardTable, not to the argument.
void UI_Result::init_RewardCardBtn(Node* table) {
    if (!table || table != m_pCardTable) return;
    auto ok = [this]() {
        return makeRewardButton("Images/play/result/btn_ok_01.png", "Images/play/result/btn_ok_02.png", 1,
                                false, menu_selector(UI_Result::callback_ClickRewardOk));
    };
    auto video = [this]() {
        return makeRewardButton("Images/play/result/btn_select_03.png",
                                "Images/play/result/btn_select_04.png", 29, true,
                                menu_selector(UI_Result::callback_ClickUnityAds));
    };
    const bool ext3 = gd()->m_nGameMode == 3;
    if (gd()->m_nGem < kRepickPrice || ext3) {
        // The old OK button is removed first, so a second pass after a re-pick does not leave two
        // on the table.
        if (m_pOkBtn) m_pOkBtn->removeFromParentAndCleanup(true);
        m_pOkBtn = ok();
        if (m_pOkBtn) m_pOkBtn->setPosition(Point(323.f, -50.f));
        if (!m_bCardButtonsMade && videoPossible()) {
            m_pVideoBtn = video();
            if (m_pVideoBtn) m_pVideoBtn->setPosition(Point(170.f, -50.f));
            if (m_pOkBtn) m_pOkBtn->setPosition(Point(480.f, -50.f));
            // Marks that an extra offer was made. After the re-pick this method runs again, and
            // the flag then keeps the video from being offered a second time.
            m_bCardButtonsMade = true;
        }
    } else if (m_bCardButtonsMade) {
        // Second pass with enough gems left: no new offer, just the existing OK button, which
        // initPos_ReSelectCard had hidden, moved to the middle.
        if (m_pOkBtn) {
            m_pOkBtn->setVisible(true);
            m_pOkBtn->setPosition(Point(323.f, -50.f));
        }
    } else {
        if (videoPossible()) {
            m_pVideoBtn = video();
            if (m_pVideoBtn) m_pVideoBtn->setPosition(Point(170.f, 35.f));
        }
        m_pRepickBtn =
            makeRewardButton("Images/play/result/btn_select_01.png", "Images/play/result/btn_select_02.png",
                             29, true, menu_selector(UI_Result::callback_ClickReSelect));
        if (m_pRepickBtn) m_pRepickBtn->setPosition(Point(170.f, -50.f));
        m_pOkBtn = ok();
        if (m_pOkBtn) m_pOkBtn->setPosition(Point(480.f, -50.f));
        m_bCardButtonsMade = true;
    }
    // Nothing else to offer and no OK picture: the way out must not depend on it.
    if (!m_pOkBtn && !m_pRepickBtn && !m_pVideoBtn) close_Reward();
}

// Unscheduling first leaves a single poll running, however often the wait is started.
void UI_Result::startRepickWait() {
    unschedule(schedule_selector(UI_Result::waitingReselctTime));
    schedule(schedule_selector(UI_Result::waitingReselctTime), kRepickPoll);
}

void UI_Result::callback_ClickReSelect(Ref* sender) {
    (void)sender;
    HttpMgr* http = HttpMgr::getInstance();
    // The serial must be read before the request goes out. If it is 4 here, waitingReselctTime
    // accepts only a reply numbered 5 or higher, so an old reply cannot start a re-deal.
    m_nRepickSerial = http->getTagReply(kSelectRewardTag).serial;
    http->CSSelectReward(false);
    // Both offers go at once, so just one of them can be used. The OK button stays, and leaving
    // through it ends the wait.
    if (m_pRepickBtn) m_pRepickBtn->setVisible(false);
    if (m_pVideoBtn) m_pVideoBtn->setVisible(false);
    startRepickWait();
}

void UI_Result::callback_ClickUnityAds(Ref* sender) {
    (void)sender;
    HttpMgr* http = HttpMgr::getInstance();
    if (m_pVideoBtn) m_pVideoBtn->setVisible(false);
    if (m_pRepickBtn) m_pRepickBtn->setVisible(false);
    // Read before the ad is shown, for the same reason as in callback_ClickReSelect.
    m_nRepickSerial = http->getTagReply(kSelectRewardTag).serial;
    if (http->CheckUnityAds()) {
        gd()->m_bRewardVideoPending = true;
        http->ShowUnityAds();
    }
    startRepickWait();
}

void UI_Result::waitingReselctTime(float dt) {
    (void)dt;
    if (LoadingMgr::getInstance()->IsShow()) return;
    const HttpMgr::TagReply reply = HttpMgr::getInstance()->getTagReply(kSelectRewardTag);
    // Only a reply to the request this re-pick sent counts.
    if (reply.serial <= m_nRepickSerial || reply.pending) return;
    // Any result other than return code 1 leaves the cards and the poll as they are. The poll ends
    // with a later good reply or in close_Reward.
    if (!reply.arrived || !reply.hasReturnCode || reply.returnCode != 1) return;
    unschedule(schedule_selector(UI_Result::waitingReselctTime));
    initPos_ReSelectCard();
}

// Deals the other two cards again and keeps the first pick face up. m_nPickedCard is left set,
// which sends the next clickCard into its re-pick branch.
void UI_Result::initPos_ReSelectCard() {
    for (Menu* m : {m_pRepickBtn, m_pOkBtn, m_pVideoBtn})
        if (m) m->setVisible(false);
    for (int k = 0; k < 3; ++k)
        if (k != m_nPickedCard) dealHolder(m_pRewardCard[k], true);
    if (m_pGiftCaption) m_pGiftCaption->runAction(Sequence::create(DelayTime::create(0.5f), Show::create()));
}

void UI_Result::callback_ClickRewardOk(Ref* sender) {
    (void)sender;
    close_Reward();
}

// The one way out of the card pick: stops the poll, drops the table, then brings up the leave
// buttons.
void UI_Result::close_Reward() {
    unschedule(schedule_selector(UI_Result::waitingReselctTime));
    gd()->m_bRewardVideoPending = false;
    if (m_pCardTable) {
        // The holders and buttons are children of the table and go with it, so every member
        // pointing at them is cleared before the removal.
        Node* table = m_pCardTable;
        m_pCardTable = nullptr;
        for (Node*& h : m_pRewardCard) h = nullptr;
        m_pRepickBtn = m_pOkBtn = m_pVideoBtn = nullptr;
        // The extra reference keeps the table alive until the removal call has returned.
        table->retain();
        table->removeFromParentAndCleanup(true);
        table->release();
    }
    initLeaveButtons();
}
