/*
 * Builds a ranking row out of four decks, each a separate node with a card, rank digits, a name
 * and a score. setData clears the old decks and has setRankDeck make new ones, which read the
 * frame path, colours and score mode at that moment, so those setters must run before it. Photos
 * go through one loader shared by the class, so rebuilding one row also drops the photos other
 * rows still wait for. A tap travels back as a deck number, then an account id, then a fresh
 * record.
 */
#include "social/UIRankViewRow.h"

#include <cstdint>
#include <cstring>

#include "core/Common.h"
#include "engine/LabelAtlas.h"
#include "engine/LabelTTF.h"
#include "engine/Lifetime.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "net/HttpMgr.h"
#include "social/ProfilePhotoLoader.h"
#include "ui/widgets/CommonUI.h"

using namespace engine;

namespace {

// The last gap is 140 instead of 125, which leaves room for the separator that setData puts at x
// 363.
constexpr float kDeckX[UIRankViewRow::kDecks] = {0.f, 125.f, 250.f, 390.f};
constexpr float kCardScale = 0.8f;
constexpr float kLabelSize = 20.f;

// (0, 0, 1) is the value both colour members start with and means no colour was set. A caller that
// sets exactly this colour gets the default instead.
bool unset(const Color3B& c) { return c.r == 0 && c.g == 0 && c.b == 1; }

// The length is capped at the field size, so a field filled to its last byte without a terminator
// is still read correctly.
std::string textOf(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

LabelTTF* deckLabel(const std::string& text, const Color3B& colour) {
    LabelTTF* label = LabelTTF::create(text, Common::GetStr(1000), kLabelSize, Size(120, 25),
                                       kTextAlignmentCenter, kVerticalTextAlignmentCenter);
    if (!label) return nullptr;
    label->setAnchorPoint(Point(0.5f, 0));
    label->setColor(colour);
    return label;
}

}  // namespace

UIRankViewRow* UIRankViewRow::create() {
    auto* row = new UIRankViewRow();
    if (!row->init()) {
        delete row;
        return nullptr;
    }
    // The pool now owns the only reference, so the caller must add the row to a parent or retain
    // it.
    row->autorelease();
    return row;
}

bool UIRankViewRow::init() { return Layer::init(); }

Color3B UIRankViewRow::nameColour() const { return unset(m_colorName) ? Color3B(255, 227, 95) : m_colorName; }
Color3B UIRankViewRow::scoreColour() const { return unset(m_colorScore) ? Color3B(46, 16, 0) : m_colorScore; }

ProfilePhotoLoader& UIRankViewRow::photoLoader() {
    static ProfilePhotoLoader* loader = nullptr;  // class-wide, until a reset
    return *engine::lifetime::single(loader, [] { return new ProfilePhotoLoader(); });
}

// The placement captures a bare pointer. It stays valid because the loader keeps its own reference
// to the holder until the completion has run, even if the row is rebuilt meanwhile.
void UIRankViewRow::getProfileImageAtUrl(Node* holder, const std::string& url) {
    photoLoader().getProfileImageAtUrl(
        holder, url, [holder](Sprite* photo) { ProfilePhotoLoader::stretchInto(holder, photo); });
}

void UIRankViewRow::setDefaultImage(Node* holder) {
    ProfilePhotoLoader::setDefaultImage(
        kDefaultPhoto, [holder](Sprite* picture) { ProfilePhotoLoader::stretchInto(holder, picture); });
}

void UIRankViewRow::initHttpRequest() { photoLoader().initHttpRequest(); }

void UIRankViewRow::setData(const stFriendRank* first, const stFriendRank* second, const stFriendRank* third,
                            const stFriendRank* own) {
    removeAllChildrenWithCleanup(true);
    setAnchorPoint(Point(0, 0));
    // Waiting requests would keep the removed holders alive and load photos nobody sees. One
    // already in flight still places its photo, on a holder that has left the row.
    initHttpRequest();
    const stFriendRank* entries[kDecks] = {first, second, third, own};
    for (int d = 0; d < kDecks; ++d) {
        m_nDeckAccount[d] = entries[d] ? entries[d]->nAccountID : 0;
        m_bDeckFilled[d] = entries[d] != nullptr;
        if (d == 3) {
            if (Sprite* line = Sprite::create("Images/lobby_ui/lobby/main_line.png")) {
                line->setAnchorPoint(Point(0, 0));
                line->setPosition(Point(363, -40));
                addChild(line, 9);
            }
        }
        if (Node* deck = setRankDeck(entries[d], d)) {
            deck->setPosition(Point(kDeckX[d], 0));
            addChild(deck, 0);
        }
    }
}

// Makes one deck, with "-" for rank and score when there is no entry. A messenger friend gets a
// photo holder over the card, others show the leader card itself. Labels hang on the node, the
// rank digits on whichever picture is visible.
Node* UIRankViewRow::setRankDeck(const stFriendRank* entry, int deck) {
    Node* node = Node::create();
    if (!node) return nullptr;
    const char* frame = m_strFramePath.c_str();
    Sprite* card = nullptr;
    Node* digitsParent = nullptr;
    std::string name;
    std::string score;
    std::string rank = "-";

    if (!entry) {
        card = CommonUI::createProfile(0, 0, 0, frame, nullptr, nullptr, nullptr);
        digitsParent = card;
        name = Common::GetStr(kPlaceholderNameText);
        score.assign(1, '-');
    } else {
        const stKakaoFriendInfo* kakao = GameDataMgr::getInstance()->getFriendKakaoWithUserID(
            textOf(entry->szUserID, sizeof entry->szUserID));
        const stFriendHeroInfo& leader = entry->hero[0];
        // The deck number, not the record, rides on the card: the record may be gone by the tap.
        card = CommonUI::createProfile(static_cast<int>(leader.nTableID), static_cast<int>(leader.nLevel),
                                       static_cast<int>(leader.nEnchant), frame, this,
                                       menu_selector(UIRankViewRow::callbackVisitFriend),
                                       reinterpret_cast<void*>(static_cast<intptr_t>(deck + 1)));
        digitsParent = card;
        if (kakao) {
            // The card is made transparent instead of being left out, since it carries the tap
            // callback and its width places the labels below.
            if (card) card->setOpacity(0);
            if (Sprite* holder = Sprite::create(m_strFramePath)) {
                holder->setAnchorPoint(Point(0, 0));
                holder->setPosition(Point(0, 0));
                holder->setScale(kCardScale);
                node->addChild(holder, 10);
                if (!kakao->strProfileURL.empty())
                    getProfileImageAtUrl(holder, kakao->strProfileURL);
                else
                    setDefaultImage(holder);
                digitsParent = holder;
            }
            name = textOf(kakao->szNickName, sizeof kakao->szNickName);
        } else {
            name = textOf(entry->szName, sizeof entry->szName);
        }
        if (entry->nRank > 0) rank = std::to_string(entry->nRank);
        // A score of 0 leaves the label blank, while a placeholder deck shows "-".
        const int value = m_bMode ? entry->nHighScore : entry->nScore;
        score = value != 0 ? std::to_string(value) : std::string();
    }

    Point cardAt(0, 0);
    float cardWidth = 0.f;
    if (card) {
        card->setPosition(cardAt);
        card->setScale(kCardScale);
        cardWidth = card->getContentSize().width;
        node->addChild(card, 3);
    }
    if (digitsParent) {
        // The digit strip starts at '+', so '-' is its third cell and '0' its sixth, and the "-"
        // of an unranked entry comes from the same image.
        if (LabelAtlas* digits = LabelAtlas::create(rank, m_strRankImgPath, 27, 40, '+')) {
            digits->setAnchorPoint(Point(0.5f, 0));
            digits->setPosition(Point(0, 62));
            digitsParent->addChild(digits);
        }
    }
    // The content width ignores the scale. A card 100 wide gives 0 + 50 - 10 = 40, which is also
    // its drawn middle at scale 0.8.
    const float x = cardAt.x + cardWidth / 2 - 10;
    if (LabelTTF* label = deckLabel(name, nameColour())) {
        label->setPosition(Point(x, cardAt.y - 21));
        node->addChild(label, 3);
    }
    if (LabelTTF* label = deckLabel(score, scoreColour())) {
        label->setPosition(Point(x, cardAt.y - 43));
        node->addChild(label, 3);
    }
    return node;
}

void UIRankViewRow::callbackVisitFriend(Ref* sender) {
    auto* item = dynamic_cast<MenuItem*>(sender);
    if (!item) return;
    // The card carries deck + 1, so missing user data gives -1 and is refused by the range check.
    const int deck = static_cast<int>(reinterpret_cast<intptr_t>(item->getUserData())) - 1;
    if (deck < 0 || deck >= kDecks || !m_bDeckFilled[deck]) return;
    GameDataMgr* gd = GameDataMgr::getInstance();
    // m_eList must name the list the entries came from, or the account is looked up in the wrong
    // ranking.
    const stFriendRank* entry = gd->getRankByAccountID(m_eList, m_nDeckAccount[deck]);
    if (!entry) return;  // the list was replaced without this friend
    gd->setvisitFriendData(entry);
    HttpMgr::getInstance()->CSFriendVisit(textOf(entry->szUserID, sizeof entry->szUserID));
}
