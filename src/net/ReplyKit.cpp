// Helpers shared by the game-message handlers of the server client.

#include "net/ReplyKit.h"

#include <algorithm>

#include "core/Bounded.h"
#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "engine/Director.h"
#include "engine/UserDefault.h"
#include "lobby/LobbyLayer.h"
#include "lobby/UITopStatus.h"
#include "net/HttpMgr.h"
#include "shop/UIGotcha.h"
#include "ui/widgets/CustomPopup.h"

using namespace engine;

namespace replykit {

int returnCode(const json::Document& doc) { return json::getInt(doc, "returncode"); }

std::vector<int> nonZero(const int* ids, size_t count) {
    std::vector<int> out;
    // The pointer test in the loop condition makes a null array give an empty list whatever
    // `count` says.
    for (size_t i = 0; ids && i < count; ++i)
        if (ids[i] != 0) out.push_back(ids[i]);
    return out;
}

LobbyLayer* lobby() {
    Scene* scene = Director::getInstance()->getRunningScene();
    // A child of another class becomes null in the cast, so callers have a single pointer to test.
    return scene ? dynamic_cast<LobbyLayer*>(scene->getChildByTag(kLobbyTag)) : nullptr;
}

UITopStatus* statusBar(LobbyLayer* lobby) { return lobby ? lobby->getTopStatus() : nullptr; }

// The default covers a missing or non-integer member only; unlike intIn, no range is checked here.
int intOr(const json::Value* obj, const char* key, int def) {
    const json::Value* v = json::member(obj, key);
    return json::isInteger(v) ? json::asInt(v) : def;
}

std::optional<int> intIn(const json::Value* obj, const char* key, int64_t lo, int64_t hi) {
    const json::Value* v = json::member(obj, key);
    if (!json::isInteger(v)) return std::nullopt;
    // An unsigned value past the int64 range has no place in any field.
    if (v->IsUint64() && !v->IsInt64()) return std::nullopt;
    // GetInt64 requires a value that fits int64, which the test above has ensured.
    const int64_t n = v->GetInt64();
    // The int limits apply on top of lo..hi, so the cast below loses nothing even when a caller
    // passes wider bounds: with hi at 5000000000, a value of 3000000000 is still refused.
    if (n < lo || n > hi || n < bounded::kIntMin || n > bounded::kIntMax) return std::nullopt;
    return static_cast<int>(n);
}

bool keepIntIn(const json::Value* obj, const char* key, int& field, int64_t lo, int64_t hi) {
    const std::optional<int> n = intIn(obj, key, lo, hi);
    if (n) field = *n;
    return n.has_value();
}

bool keepCount(const json::Value* obj, const char* key, int& field) {
    return keepIntIn(obj, key, field, 0, bounded::kIntMax);
}

// Being within 0..kMaxStage is not enough: the number must also pass bounded::isStage, or the
// caller gets nothing and keeps what it has.
std::optional<int> stageIn(const json::Value* obj, const char* key) {
    const std::optional<int> s = intIn(obj, key, 0, bounded::kMaxStage);
    return s && bounded::isStage(*s) ? s : std::nullopt;
}

std::optional<int> soulTypeIn(const json::Value* obj, const char* key) {
    return intIn(obj, key, 0, bounded::kMaxSoulType);
}

// Unlike the keep functions, this returns a rate in every case, so a caller that assigns the
// result goes back to the plain rate when the member is missing or refused. IsNumber admits
// integers too, and GetDouble converts them.
double goldRateIn(const json::Value* obj, const char* key) {
    const json::Value* v = json::member(obj, key);
    if (!v || !v->IsNumber()) return bounded::kPlainGoldRate;
    const double r = v->GetDouble();
    return bounded::isGoldRate(r) ? r : bounded::kPlainGoldRate;
}

std::optional<int> nextPackageIn(const json::Value* obj, const char* key) {
    // This test separates a missing member, which gives 1, from an integer out of range, which
    // gives nothing; intIn alone would return nothing for both.
    if (!json::isInteger(json::member(obj, key))) return 1;
    // The upper limit is one below the int maximum so that adding 1 cannot overflow: 2147483646
    // gives 2147483647, while 2147483647 gives nothing.
    const std::optional<int> p = intIn(obj, key, bounded::kIntMin, int64_t{bounded::kIntMax} - 1);
    return p ? std::optional<int>(*p + 1) : std::nullopt;
}

// Stores the count as given, without a range check, so the caller must have checked it first, as
// setBalanceFromObject does through keepCount. The status bar is not redrawn; showBalanceOfKind
// does that.
void setBalanceOfKind(int kind, int count) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    switch (kind) {
        case eCOST_TYPE_GOLD:
            gd->m_nGold = count;
            break;
        case eCOST_TYPE_FRIENDSHIP:
            gd->m_nFriendPoint = count;
            break;
        case eCOST_TYPE_GEM:
            gd->m_nGem = count;
            break;
        default:
            break;
    }
}

void setBalanceFromObject(const json::Document& doc, const char* name) {
    const json::Value* o = json::member(doc, name);
    int count = 0;
    // keepCount serves as the gate here: the local is filled and the balance replaced only for a
    // count of 0 or more that fits an int. An "id" of 1 with a "count" of 500 sets the gold to
    // 500, replacing the old amount instead of adding to it.
    if (keepCount(o, "count", count)) setBalanceOfKind(json::asInt(json::member(o, "id")), count);
}

void showBalanceOfKind(UITopStatus* bar, int kind) {
    if (!bar) return;
    const GameDataMgr* gd = GameDataMgr::getInstance();
    switch (kind) {
        case eCOST_TYPE_GOLD:
            // The cast would turn a negative balance into a number above two billion, so balances
            // have to be stored as 0 or more.
            bar->SetGold(static_cast<unsigned>(gd->m_nGold));
            break;
        case eCOST_TYPE_FRIENDSHIP:
            bar->setFriendShip(static_cast<unsigned>(gd->m_nFriendPoint));
            break;
        case eCOST_TYPE_GEM:
            bar->SetGem(static_cast<unsigned>(gd->m_nGem));
            break;
        default:
            break;
    }
}

void showBalances(UITopStatus* bar) {
    showBalanceOfKind(bar, eCOST_TYPE_GEM);
    showBalanceOfKind(bar, eCOST_TYPE_GOLD);
    showBalanceOfKind(bar, eCOST_TYPE_FRIENDSHIP);
}

// Changes the stored balance only; showRewardBalance is the separate step that redraws it. The sum
// is clamped instead of wrapping: 2147483000 gold plus 1000 stays at 2147483647. Hero and
// equipment codes fall to the default, since their records go through grantRewardHero and
// grantRewardItem.
void addReward(int type, int64_t value) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    switch (type) {
        case eCOST_TYPE_GOLD:
            gd->m_nGold = bounded::addClamped(gd->m_nGold, value);
            break;
        case eCOST_TYPE_FRIENDSHIP:
            gd->m_nFriendPoint = bounded::addClamped(gd->m_nFriendPoint, value);
            break;
        case eCOST_TYPE_GEM:
            gd->m_nGem = bounded::addClamped(gd->m_nGem, value);
            break;
        case eCOST_TYPE_STAMINA:
            gd->m_nStamina = bounded::addClamped(gd->m_nStamina, value);
            break;
        case eCOST_TYPE_SOULSTONE_BLUE:
        case eCOST_TYPE_SOULSTONE_RED:
        case eCOST_TYPE_SOULSTONE_YELLOW:
        case eCOST_TYPE_SOULSTONE_GREEN:
            // Codes 12 to 15 become soul stone numbers 1 to 4, so this subtraction depends on the
            // enum's values staying consecutive from 12.
            gd->setSoulStone(type - 11, bounded::addClamped(gd->getSoulStone(type - 11), value));
            break;
        case eCOST_TYPE_TICKET:
            gd->m_nExt3Ticket = bounded::addClamped(gd->m_nExt3Ticket, value);
            break;
        default:
            break;
    }
}

// The text ids do not follow the order of the reward codes: code 2 maps to 5061 and code 3 to
// 5060, so these cases cannot be folded into arithmetic.
int grantText(int type) {
    switch (type) {
        case eCOST_TYPE_GOLD:
            return 5059;
        case eCOST_TYPE_FRIENDSHIP:
            return 5061;
        case eCOST_TYPE_GEM:
            return 5060;
        case eCOST_TYPE_STAMINA:
            return 5062;
        case eCOST_TYPE_TICKET:
            return 5063;
        case eCOST_TYPE_SOULSTONE_BLUE:
        case eCOST_TYPE_SOULSTONE_RED:
        case eCOST_TYPE_SOULSTONE_YELLOW:
        case eCOST_TYPE_SOULSTONE_GREEN:
            // The four soul stone codes and their texts run in step, so code 14 gives 5064 + 2 =
            // 5066.
            return 5064 + (type - eCOST_TYPE_SOULSTONE_BLUE);
        default:
            return 0;
    }
}

void showRewardBalance(UITopStatus* bar, int type) {
    if (!bar) return;
    // Stamina is a reward code but not a currency kind, so it is handled before the call below.
    // Ticket and soul stone codes reach that function's default and draw nothing.
    if (type == eCOST_TYPE_STAMINA)
        bar->SetStar(static_cast<unsigned>(GameDataMgr::getInstance()->m_nStamina));
    else
        showBalanceOfKind(bar, type);
}

bool showAppEndPopup(HttpMgr* http, Node* parent, int code) {
    // The code is tested first so that other codes never open the popup. For the two codes the
    // result is whatever showReturnCodePopup returns.
    return (code == -28 || code == -44) && http->showReturnCodePopup(parent, code);
}

int firstStageTutorialStep(int current) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    engine::UserDefault* ud = engine::UserDefault::getInstance();
    const int team = gd->getCurrentPartyTeam();
    bool empty = true;
    // One filled slot among 1 to 4 of the current team is enough to count as a party. That choice
    // decides which settings key is read: with an empty party the step is 3 or `current`, and the
    // key for step 4 is not consulted.
    for (int slot = 1; slot <= 4; ++slot) empty = empty && gd->getPartyMemberID(team, slot) == 0;
    if (empty) return ud->getBoolForKey("tutorial_party_organiation", false) ? current : 3;
    return ud->getBoolForKey("tutorial_enter_game_for_strengthen", false) ? current : 4;
}

void popupText(Node* parent, const std::string& text) {
    if (parent) CustomPopup::Create_Popup(parent, nullptr, nullptr, nullptr, 1, "", text, "", parent);
}

void popup(Node* parent, int text) {
    if (parent) popupText(parent, Common::GetStr(text));
}

// Does not sort the inventory, unlike keepBattleRewards, so a caller that needs the grade order
// has to sort afterwards.
void keepNewHero(stInvenCharacterInfo* hero) {
    if (!hero) return;
    GameDataMgr* gd = GameDataMgr::getInstance();
    // Both ids are copied before the hand-over, because the inventory owns the record from then on
    // and it should not be read again here.
    const int seq = hero->nSequenceID;
    const int tableId = hero->nTableID;
    gd->setCreatureDataInventory(hero, false);
    gd->push_NewCreatureInventory(seq);
    gd->pushBookShowCreatureID(tableId);
}

void grantRewardHero(HttpMgr* http, const json::Document& doc, LobbyLayer* lobby, bool show, int kind,
                     bool extraSort) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    // This record passes to the inventory. The show further down gets a second one built from the
    // same reply, so freeing that copy leaves the inventory's record intact.
    if (stInvenCharacterInfo* kept = http->makeInventoryDataWithString(doc, "getcreature", -1))
        gd->setCreatureDataInventory(kept, false);
    // Without the show the hero is still kept and sorted, but it is neither marked as new nor
    // queued for the book.
    if (!show) {
        gd->sortCreatureDataInventory(eTAG_HERO_SORTUI_GRADE, false);
        return;
    }
    const json::Value* got = json::member(doc, "getcreature");
    // The ids come from the reply and not from the record, which already belongs to the inventory.
    // Each is tested separately, so a missing "tableid" does not stop the hero from being marked
    // new.
    if (hasInt(got, "id")) gd->push_NewCreatureInventory(json::getInt(*got, "id"));
    if (hasInt(got, "tableid")) gd->pushBookShowCreatureID(json::getInt(*got, "tableid"));
    gd->sortCreatureDataInventory(eTAG_HERO_SORTUI_GRADE, false);
    if (extraSort) gd->sortCreatureDataInventory(eTAG_HERO_SORTUI_GRADE, false);
    if (!lobby) return;
    // The show keeps the sequence id only, so this copy is the handler's to free.
    stInvenCharacterInfo* forShow = http->makeInventoryDataWithString(doc, "getcreature", -1);
    lobby->SetNewHeroDataForUI(forShow);
    delete forShow;
    if (UIGotcha* gotcha = lobby->GetGotchaUI()) {
        // The kind is set before the show starts, since the show runs with it.
        gotcha->setGotchaType(kind);
        gotcha->ShowGotcha(nullptr, 0);
    }
}

void grantRewardItem(HttpMgr* http, const json::Document& doc, LobbyLayer* lobby, int returnTab) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    gd->setItemInvenData(http->makeItemInventoryData(doc, "getequipitem", -1));
    const json::Value* got = json::member(doc, "getequipitem");
    if (hasInt(got, "id")) {
        gd->push_NewItemInventory(json::getInt(*got, "id"));
        gd->setItemGotchaID(json::getInt(*got, "id"));
    }
    // By this point the item is stored and marked, so a missing lobby costs only the draw show.
    if (!lobby) return;
    // The return tab is stored before the layer changes, so it is already in place when the show
    // opens.
    lobby->m_nItemGotchaReturnTab = returnTab;
    lobby->changeContentLayerWithMenuIndex(30, -1);
}

// The player's ranks and score come from the arguments; `mine` supplies only the name and the
// figures of its first hero.
stRankUp makeRankUp(int previousRank, int newRank, int myScore, const stFriendRank& mine,
                    const stFriendRank* other) {
    stRankUp r;
    r.nBeforeRank = previousRank;
    r.nAfterRank = newRank;
    r.nMyScore = myScore;
    copyText(r.szMyName, mine.szName);
    r.nMyLevel = static_cast<int>(mine.hero[0].nLevel);
    r.nMyEnchant = static_cast<int>(mine.hero[0].nEnchant);
    r.nMyTableID = static_cast<int>(mine.hero[0].nTableID);
    if (other) {
        r.nOtherBeforeRank = other->nRank;
        // The overtaken player drops one place: a rank of 4 before becomes 5 after. Without an
        // `other`, these fields keep the record's initial values.
        r.nOtherAfterRank = other->nRank + 1;
        r.nOtherScore = other->nScore;
        copyText(r.szOtherName, other->szName);
        r.nOtherLevel = static_cast<int>(other->hero[0].nLevel);
        r.nOtherEnchant = static_cast<int>(other->hero[0].nEnchant);
        r.nOtherTableID = static_cast<int>(other->hero[0].nTableID);
    }
    return r;
}

void keepBattleRewards(HttpMgr* http, const json::Document& doc) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    const json::Value* hero = json::member(doc, "getcreature");
    // The hero and the item are tested independently, so a reply that brings only one of them is
    // still handled.
    if (isObject(hero) && hasInt(hero, "id")) {
        if (stInvenCharacterInfo* rec = http->makeInventoryDataWithString(doc, "getcreature", -1)) {
            const int seq = rec->nSequenceID;
            const int tableId = rec->nTableID;
            gd->setCreatureDataInventory(rec, true);
            gd->pushBookShowCreatureID(tableId);
            gd->push_NewCreatureInventory(seq);
            gd->sortCreatureDataInventory(eTAG_HERO_SORTUI_GRADE, false);
            // The battle's reward hero is named by sequence id, after the record has joined the
            // inventory.
            gd->setRewardCreatureData(seq);
        }
    }
    const json::Value* item = json::member(doc, "getequipitem");
    if (isObject(item) && hasInt(item, "id")) {
        gd->setItemInvenData(http->makeItemInventoryData(doc, "getequipitem", -1));
        gd->push_NewItemInventory(json::getInt(*item, "id"));
    }
}

void keepRewardCards(HttpMgr* http, const json::Document& doc) {
    constexpr size_t kCards = 3;
    GameDataMgr* gd = GameDataMgr::getInstance();
    const json::Value* cards = json::arrayMember(doc, "showreward");
    // Caps the loop at the three cards, so a longer "showreward" array cannot write past them.
    const size_t shown = std::min(json::arraySize(cards), kCards);
    for (size_t i = 0; i < shown; ++i) {
        const json::Value* e = json::at(cards, i);
        // A skipped element does not shift the later ones: if element 0 is malformed, element 1
        // still becomes card 1 and card 0 keeps its previous content. If the third is skipped,
        // m_GivenReward is not updated either.
        if (!hasInt(e, "type") || !hasInt(e, "value")) continue;
        const st_ShowRewardInfo card{json::getInt(*e, "type"), json::getInt(*e, "value")};
        gd->m_ShowReward[i] = card;
        if (i == 2) {
            gd->m_GivenReward = card;
            if (card.nType == eCOST_TYPE_ITEM) http->CSUpdateItem();
        }
    }
}

bool readQuests(const json::Document& doc, bool announce) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    // Both lists are emptied before "quest" is looked up, so a false return leaves them empty and
    // not with the previous quests.
    gd->initNewQuestImage();
    gd->initQuestData();
    const json::Value* quests = json::arrayMember(doc, "quest");
    if (!quests) return false;
    stQuestInfo toAnnounce;
    for (size_t i = 0; i < json::arraySize(quests); ++i) {
        const json::Value* e = json::at(quests, i);
        stQuestInfo q;
        q.nQuestID = intOr(e, "id", 0);
        q.nCategory = intOr(e, "category", 0);
        q.nCurrentValue = intOr(e, "currentvalue", 0);
        q.nMaxValue = intOr(e, "maxvalue", 0);
        q.nType = intOr(e, "type", 0);
        q.nQuestType = intOr(e, "questtype", 0);
        q.nItemType = intOr(e, "itemtype", 0);
        q.nItemValue = intOr(e, "itemvalue", 0);
        q.nComplete = intOr(e, "complete", 0);
        // Each match overwrites the one before, so with states 2, 1, 2 the third quest is kept. If
        // that last match has no integer "id", its id reads as 0 and nothing is announced, even
        // when an earlier match had one.
        if (q.nComplete == 2) toAnnounce = q;
        // States 1 and 2 also join the newly-opened list, while setQuestData below receives the
        // quest whatever its state.
        if (q.nComplete == 1 || q.nComplete == 2) gd->pushNewQuestIamge(q);
        gd->setQuestData(q.nCategory, q);
    }
    gd->sortAllQuestData();
    gd->checkQuestData();
    // The backup comes last so that it is taken after the sort and the check.
    gd->backupQuestData();
    if (announce && toAnnounce.nQuestID != 0) gd->setEffectQuestData(toAnnounce);
    return true;
}

}  // namespace replykit
