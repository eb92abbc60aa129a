// The five-card party row of another player and of the player: places, the invisible tap items,
// the skill slots, the stats the cards' records get, and records that outlive the profile they
// came from.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/GameDataMgr.h"
#include "core/HeroRecords.h"
#include "core/ReplyRecords.h"
#include "core/TableMgr.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "ui/WidgetKit.h"
#include "ui/widgets/ClippingLayer.h"
#include "ui/widgets/CommonUI.h"
#include "ui/widgets/SpriteHeroCard.h"

using namespace engine;
using vqtest::EngineHarness;

namespace {

// RowFixture puts table rows in for kHero and kSkill but none for 999 or 302, so a test can fill a
// place with a hero or skill that the tables do not hold.
constexpr int kHero = 101;
constexpr int kUnknownHero = 999;
constexpr int kSkill = 301;
constexpr int kUnknownSkill = 302;
constexpr const char* kSkillIcon = "Images/skill/icon_fire.png";

class Screen : public Layer {
public:
    static Screen* create() {
        auto* s = new Screen();
        s->init();
        s->autorelease();
        return s;
    }
    // The row's tap items carry the place index as tag and the card as user data. A sender that is
    // no MenuItem leaves -1 and null, which match no place and no card.
    void onPlace(Ref* sender) {
        ++taps;
        auto* item = dynamic_cast<MenuItem*>(sender);
        lastTag = item ? item->getTag() : -1;
        lastCard = item ? item->getUserData() : nullptr;
    }
    int taps = 0;
    int lastTag = -1;
    void* lastCard = nullptr;
};

// The harness is the first member, so the engine is up before the constructor body touches tables
// or nodes. The screen is a plain pointer: the running scene keeps it alive, not the fixture.
struct RowFixture {
    EngineHarness h;
    Screen* screen = nullptr;
    // With pictures off an empty manifest is written, so the widgets must cope with textures they
    // cannot load.
    explicit RowFixture(bool pictures = true) {
        if (pictures)
            EXPECT_TRUE(uikit::installManifest(h, std::string(kSkillIcon) + "\timage\t30x30\n"));
        else
            EXPECT_TRUE(vqtest::writeManifest(h, ""));
        uikit::putCommonRows();
        TableMgr* tables = TableMgr::getInstance();
        // Table rows outlive a test, and putRow zeroes a row that is already there. Setting the
        // fields again here gives every RowFixture test the same hero, whatever ran before.
        TB_CREATURE* c = uikit::putRow(tables->m_mapCreature, kHero);
        c->nID = kHero;
        c->nAttribute = 1;
        c->nCardKind = 2;
        c->nGrade = 3;
        // With the 10 % of enchant 2 these bases become 100 + 10 = 110, 50 + 5 = 55 and 300 + 30 =
        // 330, the figures the stats test builds on.
        c->nBaseATT = 100;
        c->nBaseDEF = 50;
        c->nBaseHP = 300;
        uikit::setText(c->szName, "Hero");
        // Enchant 2 adds 10 % at grade 3.
        uikit::putRow(tables->m_mapEnchantGold, 2)->nBonus[2] = 10;
        TB_SKILL* s = uikit::putRow(tables->m_mapSkill, kSkill);
        s->nID = kSkill;
        uikit::setText(s->szIcon, kSkillIcon);
        // The 99s are traps: if a weapon's defence or HP, or an armour's attack or HP, were
        // counted, the totals in the stats test would be far off.
        putEquip(501, 1, 20, 99, 99);  // weapon: its attack counts
        putEquip(502, 2, 99, 15, 99);  // armour: its defence counts
        putEquip(601, 3, 7, 9, 11);    // accessories
        putEquip(602, 3, 0, 9, 11);
        putEquip(603, 3, 0, 0, 11);
        screen = Screen::create();
        h.runLayer(screen);
    }
    static void putEquip(int id, int kind, int att, int def, int hp) {
        TB_EQUIP* e = uikit::putRow(TableMgr::getInstance()->m_mapEquip, id);
        e->nID = id;
        e->nKind = kind;
        e->nATT = att;
        e->nDEF = def;
        e->nHP = hp;
    }
    SEL_MenuHandler selector() const { return menu_selector(Screen::onPlace); }
};

// Returns the entry inside the profile, so a caller can go on to set its enchant or equipment; the
// reference is good only while the profile lives. Places run from 0 to 4, and one that is not
// filled stays empty.
stFriendHeroInfo& putFriendHero(stFriendBasicInfo& f, int place, unsigned seq, unsigned table,
                                unsigned skill1, unsigned skill2) {
    stFriendHeroInfo& h = f.hero[place];
    h.nSequenceID = seq;
    h.nTableID = table;
    h.nLevel = 12;
    h.nSkill1 = skill1;
    h.nSkill2 = skill2;
    return h;
}

// Keeps the order of the parent's children, so index k in two such lists means the same card. The
// cast also accepts classes derived from T; passing a type name narrows the result to nodes of
// exactly that type.
template <class T>
std::vector<T*> childrenOf(Node* parent, const char* type = nullptr) {
    std::vector<T*> out;
    for (Node* c : parent->getChildren())
        if (auto* t = dynamic_cast<T*>(c); t && (!type || std::string(c->getTypeName()) == type))
            out.push_back(t);
    return out;
}

// An empty string stands for a null node, a node that is no sprite, or a sprite without texture,
// so a comparison fails instead of crashing.
std::string texturePath(Node* n) {
    auto* s = dynamic_cast<Sprite*>(n);
    return s && s->getTexture() ? s->getTexture()->getPath() : std::string();
}

// Positions are compared exactly, which works because the tests use whole numbers that a float
// holds without rounding. The first match wins.
Node* childAt(Node* parent, const Point& at) {
    for (Node* c : parent->getChildren())
        if (c->getPosition() == at) return c;
    return nullptr;
}

}  // namespace

// Place 1 is left empty and place 3 holds a hero without a table row. The gap must produce no
// nodes, while the unknown hero must still get a card, a tap item and a skill layer.
TEST(PartyRow, FriendRowFillsFourPlacesAroundAGap) {
    RowFixture f;
    auto profile = std::make_unique<stFriendBasicInfo>();
    putFriendHero(*profile, 0, 11, kHero, kSkill, 0);
    putFriendHero(*profile, 2, 13, kHero, kUnknownSkill, kSkill);
    putFriendHero(*profile, 3, 14, kUnknownHero, 0, 0);
    putFriendHero(*profile, 4, 15, kHero, 0, 0);
    Node* row = CommonUI::setPartyCardImage(profile.get(), f.screen, f.selector());
    ASSERT_NE(row, nullptr);
    f.screen->addChild(row);
    // The cards own their records: the profile may go with the list it came from.
    profile.reset();
    // Frames are run after the profile has gone, so a card still reading from it would do so here.
    // They also draw the icons, which wasDrawn checks below.
    f.h.frames(2);

    // From here k counts the nodes that were built and places[k] is the place in the row; after
    // the gap the two differ.
    const int places[] = {0, 2, 3, 4};
    auto cards = childrenOf<SpriteHeroCard>(row);
    auto menus = childrenOf<Menu>(row);
    // The exact type name keeps nodes of classes derived from Layer out of this list.
    auto skillLayers = childrenOf<Layer>(row, "Layer");
    ASSERT_EQ(cards.size(), 4u);
    ASSERT_EQ(menus.size(), 4u);
    ASSERT_EQ(skillLayers.size(), 4u);
    for (size_t k = 0; k < 4; ++k) {
        const int i = places[k];
        // Places are 124 apart. For place 2, x is 44 + 248 = 292, so the card and its menu stand
        // at 291 and the skill layer at 292.
        const float x = 44.f + 124.f * static_cast<float>(i);
        SCOPED_TRACE(i);
        SpriteHeroCard* card = cards[k];
        EXPECT_EQ(card->getPosition(), Point(x - 1.f, 190.f));
        EXPECT_EQ(menus[k]->getPosition(), Point(x - 1.f, 190.f));
        auto items = childrenOf<MenuItemSprite>(menus[k]);
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0]->getTag(), i);
        EXPECT_EQ(items[0]->getUserData(), card);
        // The item is fully transparent but still has its picture, which gives it an area to be
        // tapped.
        EXPECT_EQ(items[0]->getOpacity(), 0);
        EXPECT_EQ(items[0]->getAnchorPoint(), Point(0.f, 0.f));
        EXPECT_EQ(texturePath(items[0]->getNormalImage()), "Images/lobby_ui/common/scard/scard_b.png");
        EXPECT_EQ(skillLayers[k]->getPosition(), Point(x, 140.f));
        const stInvenCharacterInfo* record = card->getCharacterInfo();
        ASSERT_NE(record, nullptr);
        // The sequence numbers were chosen as 11 plus the place, so this catches a card that took
        // its neighbour's record: place 3 must hold 14.
        EXPECT_EQ(record->nSequenceID, 11 + i);
        EXPECT_EQ(record->nLevel, 12);
        EXPECT_EQ(record->nExp, 0);
    }
    // cards[2] is place 3, the hero without a table row, which falls back to this background.
    EXPECT_EQ(texturePath(cards[2]->getBackground()), "Images/lobby_ui/common/herocard/scard_q.png");
    EXPECT_EQ(cards[0]->getCharacterInfo()->spell1, kSkill);

    // One expected skill slot: which layer it is in, its position there, and whether it shows an
    // icon or the empty picture.
    struct Slot {
        size_t layer;
        Point at;
        bool icon;
    };
    // Layers count built cards, so layer 1 is place 2 with skills 302 and 301: its left slot is
    // empty and its right one has the icon. Skill 0 and a skill without a row look the same.
    const Slot slots[] = {
        {0, {7, -3}, true},  {0, {57, -3}, false}, {1, {7, -3}, false},  // a skill without a row
        {1, {57, -3}, true}, {2, {7, -3}, false},  {3, {57, -3}, false}};
    for (const Slot& s : slots) {
        SCOPED_TRACE(testing::Message() << s.layer << " " << s.at.x);
        Node* slot = childAt(skillLayers[s.layer], s.at);
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(slot->getAnchorPoint(), Point(0.f, 0.f));
        if (!s.icon) {
            EXPECT_EQ(texturePath(slot), "Images/lobby_ui/hero/skill_slot_01.png");
            EXPECT_EQ(slot->getChildrenCount(), 0u);
            continue;
        }
        EXPECT_EQ(texturePath(slot), "Images/lobby_ui/hero/skill_slot.png");
        EXPECT_EQ(slot->getZOrder(), -1);
        auto clips = childrenOf<ClippingLayer>(slot);
        ASSERT_EQ(clips.size(), 1u);
        EXPECT_EQ(clips[0]->getPosition(), Point(4.f, 4.f));
        EXPECT_EQ(texturePath(clips[0]->getSprite()), "Images/lobby_ui/hero/mask01.png");
        Sprite* icon = nullptr;
        // texturePath is non-empty only for a Sprite, so a match on the icon's path makes the
        // static_cast valid.
        for (Node* c : clips[0]->getChildren())
            if (texturePath(c) == kSkillIcon) icon = static_cast<Sprite*>(c);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->getPosition(), Point(20.f, 20.f));  // the 40 x 40 mask's centre
        EXPECT_TRUE(clips[0]->wasDrawn());
    }
    // Gone with the row: a record the cards did not own would be left behind (the leak check).
    row->removeFromParentAndCleanup(true);
    f.h.step();
}

// An accessory raises one stat: the first non-zero one in the order attack, defence, HP. With 601,
// attack is 110 + 20 + 7 = 137 and its 9 and 11 are ignored; with 602, defence is 55 + 15 + 9 =
// 79; with 603, HP is 330 + 11 = 341.
TEST(PartyRow, StatsTakeWeaponArmourAndOneAccessoryBonus) {
    RowFixture f;
    struct Case {
        int accessory;
        int att, def, hp;
    };
    // Basic 110 / 55 / 330 (enchant 2), weapon +20 attack, armour +15 defence.
    const Case cases[] = {
        {601, 137, 70, 330},  // attack and defence: attack only
        {602, 130, 79, 330},  // defence only
        {603, 130, 70, 341},  // neither: HP
    };
    GameDataMgr* data = GameDataMgr::getInstance();
    // Raised before each use, so the friend's hero and the player's own never share a sequence
    // number, also between rounds: 41 and 42, then 43 and 44, then 45 and 46.
    int seq = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.accessory);
        stItemBasicInfo equip;
        equip.slot[0].nTableID = 501;
        equip.slot[1].nTableID = 502;
        equip.slot[2].nTableID = c.accessory;

        stFriendBasicInfo profile;
        stFriendHeroInfo& entry = putFriendHero(profile, 0, ++seq, kHero, 0, 0);
        entry.nEnchant = 2;
        entry.equip = equip;
        // A null parent and selector are accepted, since the stats do not depend on anyone
        // listening for taps.
        Node* friendRow = CommonUI::setPartyCardImage(&profile, nullptr, nullptr);
        auto cards = childrenOf<SpriteHeroCard>(friendRow);
        ASSERT_EQ(cards.size(), 1u);

        // The record goes to the inventory and is not deleted here. It must be held there and
        // named in the party before the row is built, because the party slot refers to it by
        // sequence number.
        auto* mine = new stInvenCharacterInfo();
        mine->nSequenceID = ++seq;
        mine->nTableID = kHero;
        mine->nLevel = 12;
        mine->nEnchant = 2;
        mine->equip = equip;
        data->setCreatureDataInventory(mine);
        data->setPartyMemberID(0, mine->nSequenceID, 0);
        Node* myRow = CommonUI::setMyPartyCardImage(0, nullptr, nullptr);
        ASSERT_EQ(childrenOf<SpriteHeroCard>(myRow).size(), 1u);

        // The friend's card record and the player's held record come from the same hero and
        // equipment, so both routes must give the same stats. The casts give the braced list one
        // element type.
        for (const stInvenCharacterInfo* r :
             {static_cast<const stInvenCharacterInfo*>(cards[0]->getCharacterInfo()),
              static_cast<const stInvenCharacterInfo*>(mine)}) {
            EXPECT_EQ(r->getATT(), c.att);
            EXPECT_EQ(r->getDEF(), c.def);
            EXPECT_EQ(r->getHP(), c.hp);
            EXPECT_EQ(r->nATT, Common::getFakeKey(c.att));  // stored masked
            // The basic attack includes the enchant but neither the weapon nor the accessory.
            // Grade and card kind were not set on either record, so they must come from the hero's
            // table row.
            EXPECT_EQ(r->getBasicATT(), 110);
            EXPECT_EQ(r->nGrade, 3);
            EXPECT_EQ(r->nCardKind, 2);
        }
        f.h.step();  // the rows were never added: the pool frees them
    }
}

TEST(PartyRow, TappingACardReportsItsPlaceAndCard) {
    RowFixture f;
    stFriendBasicInfo profile;
    for (int i : {0, 2, 4}) putFriendHero(profile, i, 20 + i, kHero, 0, 0);
    Node* row = CommonUI::setPartyCardImage(&profile, f.screen, f.selector());
    f.screen->addChild(row);
    f.h.step();
    auto cards = childrenOf<SpriteHeroCard>(row);
    ASSERT_EQ(cards.size(), 3u);
    // Tapped out of order, so a tag that merely counted taps or cards would fail. Place 4 is the
    // third card built, hence index 2.
    const int places[] = {4, 0, 2};
    const size_t cardOf[] = {2, 0, 1};
    for (size_t k = 0; k < 3; ++k) {
        f.h.tapNode(cards[cardOf[k]]);
        EXPECT_EQ(f.screen->taps, static_cast<int>(k) + 1);
        EXPECT_EQ(f.screen->lastTag, places[k]);
        EXPECT_EQ(f.screen->lastCard, cards[cardOf[k]]);
    }
    // The empty place answers nothing.
    f.h.tap(Point(167.f + 58.f, 260.f));
    // The last tap was at x 225, inside place 1, whose card would start at 44 + 124 - 1 = 167.
    EXPECT_EQ(f.screen->taps, 3);
}

// Places 0, 1 and 3 name held heroes, place 2 is never set and place 4 names sequence 77, which
// the inventory lacks. Both kinds of gap must be skipped without moving the other cards.
TEST(PartyRow, MyRowSkipsEmptyAndUnknownSlots) {
    RowFixture f;
    GameDataMgr* data = GameDataMgr::getInstance();
    for (int seq : {1, 2, 4}) {
        auto* r = new stInvenCharacterInfo();
        r->nSequenceID = seq;
        r->nTableID = kHero;
        r->nLevel = 3;
        data->setCreatureDataInventory(r);
    }
    data->setPartyMemberID(0, 1, 0);
    data->setPartyMemberID(0, 2, 1);
    data->setPartyMemberID(0, 4, 3);
    data->setPartyMemberID(0, 77, 4);  // not held
    Node* row = CommonUI::setMyPartyCardImage(7, f.screen, f.selector());
    f.screen->addChild(row);
    f.h.step();
    auto cards = childrenOf<SpriteHeroCard>(row);
    ASSERT_EQ(cards.size(), 3u);
    // Places 0, 1 and 3 give 43, 43 + 124 = 167 and 43 + 372 = 415.
    const float xs[] = {43.f, 167.f, 415.f};
    for (size_t k = 0; k < 3; ++k) EXPECT_EQ(cards[k]->getPositionX(), xs[k]);
    f.h.tapNode(cards[2]);
    // The third card reports place 3, not index 2: the tag follows the party slot even after a
    // gap.
    EXPECT_EQ(f.screen->lastTag, 3);
    EXPECT_EQ(f.screen->lastCard, cards[2]);
}

TEST(PartyRow, NoProfileOrNoPicturesStillGivesARow) {
    RowFixture f(false);
    Node* none = CommonUI::setPartyCardImage(nullptr, nullptr, nullptr);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->getChildrenCount(), 0u);
    // This test puts nobody in the party, so the row comes back without children, yet not null.
    Node* empty = CommonUI::setMyPartyCardImage(0, nullptr, nullptr);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getChildrenCount(), 0u);

    stFriendBasicInfo profile;
    putFriendHero(profile, 1, 5, kHero, kSkill, kUnknownSkill);
    Node* row = CommonUI::setPartyCardImage(&profile, f.screen, f.selector());
    ASSERT_NE(row, nullptr);
    f.screen->addChild(row);
    f.h.frames(2);
    EXPECT_TRUE(childrenOf<Menu>(row).empty());  // no tap picture, no tap item
    // The tap falls on the filled place 1, so silence here is due to the missing tap item and not
    // to a miss.
    f.h.tap(Point(167.f + 58.f, 260.f));
    EXPECT_EQ(f.screen->taps, 0);
}
