// The shop's rows and their buttons: draws and the inventory extension (tab 0), premium packs bought
// with real money (tab 1), stamina (tab 2) and gold (tab 3).

#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/SndMgr.h"
#include "core/TableMgr.h"
#include "engine/LabelTTF.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "net/HttpMgr.h"
#include "shop/SelectFriend.h"
#include "shop/StorePurchase.h"
#include "shop/UI_Shop_2.h"
#include "ui/widgets/CommonUI.h"
#include "ui/widgets/SingleTouchMenu.h"

using namespace engine;

namespace {

// Builds the rows of the four tabs and carries a tap on one of them through to a purchase. A
// builder asks GameDataMgr for the id at the next list position, looks that id up in the matching
// table and returns a dressed row, or null when there is none. The buy button carries the id as
// its tag; the tap handler reads it back, looks the row up again, makes the checks its kind of
// goods needs and calls confirm. The send handler behind the OK then works from m_nPendingId,
// reporting events and sending the request, or handing a premium pack to the store.
constexpr int kTapEffect = 20;
// The three currencies must stay 1, 2 and 3 in this order, because byCurrency uses the value less
// one as an index into its text tables.
constexpr int kGold = 1;
constexpr int kFriendPoints = 2;
constexpr int kPremium = 3;
constexpr int kHeroDraw = 1;
constexpr int kItemDraw = 2;
constexpr int kGroupExtra = 10;  // an eleven-draw needs room for ten more than a single one

// Index 0 is the normal image and index 1 the pressed one, in this pair and in kUse. Rows paid
// with friendship points take kUse, the others kBuy.
constexpr const char* kBuy[2] = {"Images/lobby_ui/shop/stor_btn_buy_01.png",
                                 "Images/lobby_ui/shop/stor_btn_buy_02.png"};
constexpr const char* kUse[2] = {"Images/lobby_ui/shop/store_btn_use_01.png",
                                 "Images/lobby_ui/shop/store_btn_use_02.png"};

// Ids of zero or below are never looked up. This works together with tagOf, which returns 0 for a
// sender that is null or not a node, so such a tap ends in a null row here and in the three
// lookups below.
const TB_RANDOM* drawRow(int id) {
    return id > 0 ? findInIntMap(TableMgr::getInstance()->m_mapRandom, id) : nullptr;
}
const TB_KEYCHANGE* staminaRow(int id) {
    return id > 0 ? findInIntMap(TableMgr::getInstance()->m_mapKeyChange, id) : nullptr;
}
const TB_CASHCHANGE* premiumRow(int id) {
    return id > 0 ? findInIntMap(TableMgr::getInstance()->m_mapCashChange, id) : nullptr;
}
const TB_GOLDCHANGE* goldRow(int id) {
    return id > 0 ? findInIntMap(TableMgr::getInstance()->m_mapGoldChange, id) : nullptr;
}
int tagOf(Ref* sender) {
    auto* node = dynamic_cast<Node*>(sender);
    return node ? node->getTag() : 0;
}
// An unknown currency counts as an empty balance. The single draw, stamina and gold handlers have
// already left by then, because byCurrency gave them no refusal text.
int balanceOf(int currency) {
    const GameDataMgr* gd = GameDataMgr::getInstance();
    switch (currency) {
        case kGold:
            return gd->m_nGold;
        case kFriendPoints:
            return gd->m_nFriendPoint;
        case kPremium:
            return gd->m_nGem;
        default:
            return 0;
    }
}
// The text of a currency 1..3 from a table of three, 0 for any other currency.
int byCurrency(int currency, const int (&texts)[3]) {
    // With the texts 5239, 5385 and 5386, currency 2 reads index 1 and gives 5385. The 0 for any
    // other currency doubles as the callers' sign to stop.
    return currency >= kGold && currency <= kPremium ? texts[currency - 1] : 0;
}
bool heroRoomFor(int extra) {
    const GameDataMgr* gd = GameDataMgr::getInstance();
    // The comparison is strict, so extra 0 already asks for one free place. With a limit of 50, a
    // single draw passes at 49 heroes, and an eleven-draw, with extra 10, passes up to 39, which
    // leaves exactly the eleven places it needs.
    return gd->getCreatureDataInventorySize() + extra < gd->m_nHeroInvenMax;
}
bool itemRoomFor(int extra) {
    const GameDataMgr* gd = GameDataMgr::getInstance();
    // Counts like heroRoomFor, strict comparison included, but against the item inventory and its
    // own limit.
    return gd->getItemInvenSize() + extra < gd->getMaxItemInvenSize();
}
void report(const char* name) { HttpMgr::getInstance()->AdbrixRetention(name); }

struct DrawLook {
    const char* icon;
    const char* title;
    // Points at kBuy or kUse, a normal and pressed pair, and not at a single path.
    const char* const* button;
    SEL_MenuHandler handler;
};

}  // namespace

Node* UI_Shop_2::makeRow(Sprite** background) {
    Layer* row = Layer::create();
    Sprite* bg = Sprite::create("Images/lobby_ui/shop/shop_list.png");
    // When either part is missing, *background is left untouched, so a caller must test the
    // returned row before using its background pointer.
    if (!row || !bg) return nullptr;
    bg->setAnchorPoint(Point(0.f, 0.f));
    row->addChild(bg);
    *background = bg;
    return row;
}

void UI_Shop_2::addIconAndCaption(Sprite* background, Sprite* icon, const std::string& caption) {
    if (!icon) return;
    LabelTTF* label = nullptr;
    // The label is made before anything is attached, so if it fails the row gets neither icon nor
    // caption. An empty caption is no failure: the icon then goes on alone.
    if (!caption.empty()) {
        label = CommonUI::makeLabel(caption, 30.f, Size(250.f, 115.f), kTextAlignmentCenter, Color3B::WHITE);
        if (!label) return;
        label->setAnchorPoint(Point(0.f, 0.f));
        label->setPosition(Point(190.f, 5.f));
        CommonUI::addStroke(label, 3.f, Color3B::BLACK);
    }
    icon->setAnchorPoint(Point(0.5f, 0.5f));
    icon->setPosition(Point(80.f, 65.f));
    background->addChild(icon);
    if (label) background->addChild(label);
}

Menu* UI_Shop_2::addBuyButton(Sprite* background, int id, Sprite* icon, const PriceLook& price,
                              const char* normal, const char* pressed, SEL_MenuHandler handler,
                              bool singleTouch) {
    MenuItemImage* button =
        MenuItemImage::create(Common::GetPath(normal), Common::GetPath(pressed), this, handler);
    // Without a button there is no price label either; the row stays in the list but cannot be
    // bought. A label that fails further down does not matter in the same way, and the menu is
    // still returned.
    if (!button) return nullptr;
    // The tag is the link from the button back to its table row: the tap handlers get the id from
    // it through tagOf.
    button->setTag(id);
    // The icon becomes a child of the button and moves with it, whereas the price label is added
    // to the row background at order 3, above the menu.
    if (icon) {
        icon->setPosition(Point(36.f, 38.f));
        button->addChild(icon);
    }
    Menu* menu = singleTouch ? SingleTouchMenu::create(button) : Menu::createWithItem(button);
    if (!menu) return nullptr;
    menu->setPosition(Point(530.f, 60.f));
    background->addChild(menu);
    if (LabelTTF* label = CommonUI::makeLabel(price.text, price.fontSize, Size(150.f, 115.f),
                                              kTextAlignmentCenter, Color3B::WHITE)) {
        label->setPosition(price.at);
        CommonUI::addStroke(label, 3.f, Color3B::BLACK);
        background->addChild(label, 3);
    }
    return menu;
}

// ---- Tab 0: draws and the inventory extension ----

Node* UI_Shop_2::createCellBuyCreature() {
    // The number of rows kept so far is the position of the row being built. An id without a table
    // row gives null, which adds nothing and stops the loading of more rows on scroll.
    const int id = GameDataMgr::getInstance()->getShopBuyCreature(static_cast<int>(m_vecRows.size()));
    const TB_RANDOM* draw = drawRow(id);
    if (!draw) return nullptr;
    Sprite* background = nullptr;
    Node* row = makeRow(&background);
    if (!row) return nullptr;

    const bool paid = draw->nCurrency == kGold || draw->nCurrency == kPremium;
    // Any value other than zero marks an eleven-draw. It matters for paid draws alone, since the
    // friendship point branches below are tested first and do not look at it.
    const bool eleven = draw->nSpecial != 0;
    DrawLook look{};
    Point iconAt(80.f, 65.f);
    // The order of these tests matters. The extension is recognised by its id whatever its kind or
    // currency, and each eleven branch must precede the plain paid branch, which would match the
    // same row and attach the single-draw handler.
    if (id == kInventoryExtendId) {
        look = {"Images/lobby_ui/shop/inven_icon.png", "Images/lobby_ui/shop/txt_inven.png", kBuy,
                menu_selector(UI_Shop_2::clickBuyCreatureWithExtendInventory)};
        iconAt = Point(90.f, 65.f);
    } else if (draw->nDrawKind == kHeroDraw && draw->nCurrency == kFriendPoints) {
        look = {"Images/lobby_ui/shop/normal_gotcha.png", "Images/lobby_ui/shop/txt_normal.png", kUse,
                menu_selector(UI_Shop_2::clickBuyCreature)};
    } else if (draw->nDrawKind == kHeroDraw && paid && eleven) {
        look = {"Images/lobby_ui/shop/special_gotcha.png", "Images/lobby_ui/shop/pick_txt.png", kBuy,
                menu_selector(UI_Shop_2::clickBuyGroupCreature)};
    } else if (draw->nDrawKind == kHeroDraw && paid) {
        look = {"Images/lobby_ui/shop/special_gotcha.png", "Images/lobby_ui/shop/txt_special.png", kBuy,
                menu_selector(UI_Shop_2::clickBuyCreature)};
    } else if (draw->nDrawKind == kItemDraw && draw->nCurrency == kFriendPoints) {
        look = {"Images/lobby_ui/shop/store_icon_weapon02.png",
                "Images/lobby_ui/shop/store_text_weapon02.png", kUse, menu_selector(UI_Shop_2::clickBuyItem)};
    } else if (draw->nDrawKind == kItemDraw && paid && eleven) {
        look = {"Images/lobby_ui/shop/store_icon_weapon01.png",
                "Images/lobby_ui/shop/store_text_weapon03.png", kBuy,
                menu_selector(UI_Shop_2::clickBuyGroupItem)};
    } else if (draw->nDrawKind == kItemDraw && paid) {
        look = {"Images/lobby_ui/shop/store_icon_weapon01.png",
                "Images/lobby_ui/shop/store_text_weapon01.png", kBuy, menu_selector(UI_Shop_2::clickBuyItem)};
    } else {
        // Returning the row and not null lets the list go on to the next position.
        return row;  // an unknown kind or currency: the background only
    }

    Sprite* icon = Sprite::create(look.icon);
    Sprite* title = Sprite::create(Common::GetPath(look.title));
    // The icon and title appear together or not at all, but the buy button is added either way, so
    // a missing image does not block the purchase.
    if (icon && title) {
        icon->setAnchorPoint(Point(0.5f, 0.5f));
        icon->setPosition(iconAt);
        title->setAnchorPoint(Point(0.f, 0.f));
        title->setPosition(Point(160.f, 40.f));
        // The chosen handler tells the eleven-draws apart, which saves a further field in
        // DrawLook. Their title is centred on y 65, the height of the icon, and the hero one is
        // also shrunk to 0.6.
        const bool heroEleven = look.handler == menu_selector(UI_Shop_2::clickBuyGroupCreature);
        const bool itemEleven = look.handler == menu_selector(UI_Shop_2::clickBuyGroupItem);
        if (heroEleven || itemEleven) {
            title->setAnchorPoint(Point(0.f, 0.5f));
            title->setPosition(Point(160.f, 65.f));
            if (heroEleven) title->setScale(0.6f);
        }
        background->addChild(icon);
        background->addChild(title);
    }
    addBuyButton(background, id, getItemSprite(draw->nCurrency), PriceLook{formatText("%d", draw->nPrice)},
                 look.button[0], look.button[1], look.handler, true);
    return row;
}

void UI_Shop_2::clickBuyCreature(Ref* sender) {
    SndMgr::getInstance()->PlayEffect(kTapEffect);
    const int id = tagOf(sender);
    const TB_RANDOM* draw = drawRow(id);
    if (!draw) return;
    // A currency outside 1..3 gives 0, and the tap ends without a message. Otherwise the balance
    // is tested before the room, so a player short of both is told about the price: with currency
    // 2, price 100 and balance 80, text 5385 appears with 100.
    const int refusal = byCurrency(draw->nCurrency, {5239, 5385, 5386});
    if (!refusal) return;
    if (balanceOf(draw->nCurrency) < draw->nPrice) return refuse(refusal, draw->nPrice);
    if (!heroRoomFor(0)) return refuse(5222, draw->nPrice);
    confirm(id, byCurrency(draw->nCurrency, {5240, 5241, 5242}), draw->nPrice,
            menu_selector(UI_Shop_2::sendBuyCard));
}

void UI_Shop_2::clickBuyGroupCreature(Ref* sender) {
    SndMgr::getInstance()->PlayEffect(kTapEffect);
    const int id = tagOf(sender);
    const TB_RANDOM* draw = drawRow(id);
    if (!draw) return;
    // Measured against the premium balance whatever the row's currency.
    if (balanceOf(kPremium) < draw->nPrice) return refuse(5225, draw->nPrice);
    // The room test uses the extra of ten, so the confirm opens only if all eleven heroes fit.
    if (!heroRoomFor(kGroupExtra)) return refuse(5222, draw->nPrice);
    confirm(id, 5242, draw->nPrice, menu_selector(UI_Shop_2::sendBuyGroupCard));
}

void UI_Shop_2::clickBuyItem(Ref* sender) {
    SndMgr::getInstance()->PlayEffect(kTapEffect);
    const int id = tagOf(sender);
    const TB_RANDOM* draw = drawRow(id);
    if (!draw) return;
    const int refusal = byCurrency(draw->nCurrency, {5243, 5387, 5388});
    if (!refusal) return;
    if (balanceOf(draw->nCurrency) < draw->nPrice) return refuse(refusal, draw->nPrice);
    // The same order as for heroes, with the item inventory in place of the hero one: currency,
    // balance, room, then the confirm.
    if (!itemRoomFor(0)) return refuse(5184, draw->nPrice);
    confirm(id, byCurrency(draw->nCurrency, {5389, 5390, 5391}), draw->nPrice,
            menu_selector(UI_Shop_2::sendBuyItem));
}

void UI_Shop_2::clickBuyGroupItem(Ref* sender) {
    SndMgr::getInstance()->PlayEffect(kTapEffect);
    const int id = tagOf(sender);
    const TB_RANDOM* draw = drawRow(id);
    if (!draw) return;
    const int refusal = byCurrency(draw->nCurrency, {5243, 5387, 5388});
    // The row builder attaches this handler to gold and premium rows alone, so for its rows the
    // refusal text is 5243 or 5388 and the balance is compared.
    if (refusal && balanceOf(draw->nCurrency) < draw->nPrice) return refuse(refusal, draw->nPrice);
    if (!itemRoomFor(kGroupExtra)) return refuse(5184, draw->nPrice);
    confirm(id, 5391, draw->nPrice, menu_selector(UI_Shop_2::sendBuyGroupItem));
}

void UI_Shop_2::clickBuyCreatureWithExtendInventory(Ref* sender) {
    SndMgr::getInstance()->PlayEffect(kTapEffect);
    const int id = tagOf(sender);
    const TB_RANDOM* row = drawRow(id);
    if (!row) return;
    // Measured against the premium balance whatever currency the row names. There is no room test,
    // because the purchase is itself what makes room.
    if (balanceOf(kPremium) < row->nPrice) return refuse(5193, row->nPrice);
    confirm(id, 5194, row->nPrice, menu_selector(UI_Shop_2::sendInvenExtend));
}

void UI_Shop_2::sendBuyCard(Ref*) {
    // The row is looked up again just to choose the events. If it is missing, or the draw costs
    // gold, no event is reported, but the request still goes out with the pending id.
    const TB_RANDOM* draw = drawRow(m_nPendingId);
    const int currency = draw ? draw->nCurrency : 0;
    if (currency == kFriendPoints) report("FriendHero");
    if (currency == kPremium) {
        report("BuyHero1");
        report("Shop_HeroBuy_Zerul_250");
    }
    HttpMgr::getInstance()->CSCardBuy(m_nPendingId, 1);
}

void UI_Shop_2::sendBuyGroupCard(Ref*) {
    report("BuyHero10");
    report("Shop_HeroBuy_Zerul_250");
    // The 11 is the number of draws in one request, and matches the room that
    // clickBuyGroupCreature asked for: ten extra on top of one.
    HttpMgr::getInstance()->CSCardBuy(m_nPendingId, 11);
}

void UI_Shop_2::sendBuyItem(Ref*) {
    // Works like sendBuyCard: the lookup serves the events, and the request for one item is sent
    // whatever it finds.
    const TB_RANDOM* draw = drawRow(m_nPendingId);
    const int currency = draw ? draw->nCurrency : 0;
    if (currency == kFriendPoints) report("FriendEquip");
    if (currency == kPremium) {
        report("BuyEquip1");
        report("Shop_ItemBuy_Zerul_250");
    }
    HttpMgr::getInstance()->CSItemBuy2(m_nPendingId, 1);
}

void UI_Shop_2::sendBuyGroupItem(Ref*) {
    report("BuyEquip10");
    report("Shop_ItemBuy_Zerul_250");
    // Eleven items in one request, in line with the room test made in clickBuyGroupItem.
    HttpMgr::getInstance()->CSItemBuy2(m_nPendingId, 11);
}

void UI_Shop_2::sendInvenExtend(Ref*) {
    report("ExtendInven");
    report("Shop_ExtendInven_Zerul_30");
    // The request carries no id, so the pending id set by the confirm plays no part here.
    HttpMgr::getInstance()->CSInventoryExtend();
}

// ---- Tab 1: premium packs ----

Node* UI_Shop_2::createCellBuyZorel() {
    GameDataMgr* gd = GameDataMgr::getInstance();
    const int position = static_cast<int>(m_vecRows.size());
    // The tab joins two lists. Positions 0 to 5 read the cash list, and from 6 on the gift list is
    // read from its own start, so position 7 asks for gift entry 1.
    const int id =
        position < kCashRows ? gd->getShopBuyCash(position) : gd->getShopBuyGift(position - kCashRows);
    // Only ids the store hands back as the pack's own (1..10) are offered: any other would return
    // from the store as a gift pack.
    if (id < 1 || id > StorePurchase::kLastOwnProduct) return nullptr;
    const TB_CASHCHANGE* pack = premiumRow(id);
    if (!pack) return nullptr;
    Sprite* background = nullptr;
    Node* row = makeRow(&background);
    if (!row) return nullptr;
    // This tag and kLockedMenuTag below are how enableAllToggle finds the buy menu of a premium
    // row. Both must be set, or the row would stay active while the friend picker is open.
    background->setTag(kLockedRowTag);
    // A gift pack ends the list: gifts go through the friend picker, which no row opens.
    if (pack->bGift) return nullptr;

    // The first-charge state is asked for by list position and not by pack id, so the order of the
    // list and that state have to agree.
    if (gd->getFirstCharge(position) == 0) {
        if (Sprite* badge = Sprite::create(Common::GetPath("Images/lobby_ui/shop/shop_icon02.png"))) {
            badge->setPosition(Point(145.f, 50.f));
            badge->setScale(0.9f);
            if (LabelTTF* label = CommonUI::makeLabel(formatText("%d", pack->nValue9), 25.f, Size(50.f, 50.f),
                                                      kTextAlignmentCenter, Color3B::WHITE)) {
                label->setPosition(Point(60.f, 33.f));
                badge->addChild(label);
            }
            // Order 1 keeps the badge above the pack icon, which is added later at the default
            // order.
            background->addChild(badge, 1);
        }
    }

    static constexpr const char* kIcons[4] = {
        "Images/lobby_ui/shop/store_icon_zerul_01.png", "Images/lobby_ui/shop/store_icon_zerul_02.png",
        "Images/lobby_ui/shop/store_icon_zerul_03.png", "Images/lobby_ui/shop/store_icon_zerul_04.png"};
    addIconAndCaption(background, Sprite::create(kIcons[premiumIcon(position, pack->nPackNumber)]),
                      Common::GetStrFormat(5236, pack->nPackNumber));

    // The menu gets the lock tag while the button inside it keeps the pack id as its own tag, so
    // locking a row and reading its id do not disturb each other.
    if (Menu* menu = addBuyButton(background, id, Sprite::create(Common::CashIcon()),
                                  PriceLook{premiumPrice(*pack, gd->m_nLanguage), 24.f, Point(545.f, 43.f)},
                                  kBuy[0], kBuy[1], menu_selector(UI_Shop_2::clickBuyZorel), false))
        menu->setTag(kLockedMenuTag);
    return row;
}

int UI_Shop_2::premiumIcon(int position, int amount) {
    // Within the cash list the position alone decides: 0, 1 and 2 have their own icons and 3 to 5
    // share the last. From position 6 on the amount decides: 29 gives icon 0, 30 gives 1, 60 gives
    // 2 and 100 gives 3.
    if (position < kCashRows) return position < 3 ? position : 3;
    return amount > 99 ? 3 : amount > 59 ? 2 : amount > 29 ? 1 : 0;
}

std::string UI_Shop_2::premiumPrice(const TB_CASHCHANGE& pack, int language) {
    if (language == kLanguageKorean) return formatText("%d", pack.nValue[kPriceWon]);
    if (language == kLanguageJapanese) return formatText("%d", pack.nValue[kPriceYen]);
    // Dividing by 100.0 and not by 100 keeps the fraction, so 499 cents become "4.99". The won and
    // yen prices above are printed as whole numbers.
    return formatText("%.2f", pack.nValue[kPriceCents] / 100.0);
}

void UI_Shop_2::clickBuyZorel(Ref* sender) {
    SndMgr::getInstance()->PlayEffect(kTapEffect);
    const int id = tagOf(sender);
    const TB_CASHCHANGE* pack = premiumRow(id);
    // While the friend picker is open a tap on a pack does nothing beyond its sound.
    if (!pack || isActiveSelectFriendUI()) return;
    // No balance is compared, since the store charges real money. The number put into the confirm
    // text is the size of the pack and not its price.
    if (!pack->bGift) {
        confirm(id, 5246, pack->nPackNumber, menu_selector(UI_Shop_2::sendBuyZorel));
        return;
    }
    if (!m_pBackground) return;
    SelectFriend* picker = SelectFriend::create();
    if (!picker) return;
    const Size bg = m_pBackground->getContentSize();
    picker->setPosition(Point(bg.width / 2, bg.height / 2));
    m_pBackground->addChild(picker, 10, kFriendPickerTag);
    picker->setup();
    picker->setPackID(id);
    GameDataMgr::getInstance()->setGiftTableID(id);
    // The lock comes last, after the picker is in place, so if no picker can be made the shop
    // stays usable.
    enableAllToggle(false);
}

void UI_Shop_2::sendBuyZorel(Ref*) {
    // Only packs of the player's own reach this confirm (rows list no gift pack): the pack travels
    // as its own id. An id the store would take for a gift is never handed over.
    const TB_CASHCHANGE* pack = premiumRow(m_nPendingId);
    if (!pack || pack->bGift || m_nPendingId < 1 || m_nPendingId > StorePurchase::kLastOwnProduct) return;
    // Unlike the other send handlers, this one makes no HttpMgr request; the purchase goes on in
    // StorePurchase.
    StorePurchase::purchaseGem(m_nPendingId);
}

// ---- Tabs 2 and 3: stamina and gold ----

Node* UI_Shop_2::createCellBuyStamina() {
    const int position = static_cast<int>(m_vecRows.size());
    const int id = GameDataMgr::getInstance()->getShopBuyStamina(position);
    const TB_KEYCHANGE* pack = staminaRow(id);
    if (!pack) return nullptr;
    Sprite* background = nullptr;
    Node* row = makeRow(&background);
    if (!row) return nullptr;

    // The badge's bonus is part of the pack: the caption shows the rest.
    static constexpr const char* kIcons[4] = {
        "Images/lobby_ui/shop/store_icon_star_01.png", "Images/lobby_ui/shop/store_icon_star_02.png",
        "Images/lobby_ui/shop/store_icon_star_03.png", "Images/lobby_ui/shop/store_icon_star_04.png"};
    static constexpr int kBonus[5] = {0, 0, 1, 3, 5};
    // The bound protects the table, and positions from 5 on get no bonus. At position 3 a pack of
    // 20 has bonus 3, so the caption says 17 and the badge 3, which together make the 20 bought.
    const int bonus = position < 5 ? kBonus[position] : 0;
    // There are four icons, so every position from 3 on shows the last one.
    addIconAndCaption(background, Sprite::create(kIcons[position < 3 ? position : 3]),
                      Common::GetStrFormat(5237, pack->nAmount - bonus));
    if (bonus > 0) {
        if (Sprite* badge = Sprite::create(Common::GetPath("Images/lobby_ui/shop/shop_icon01.png"))) {
            badge->setPosition(Point(155.f, 50.f));
            if (LabelTTF* label = CommonUI::makeLabel(std::to_string(bonus), 30.f, Size(50.f, 50.f),
                                                      kTextAlignmentCenter, Color3B::WHITE)) {
                label->setPosition(Point(32.f, 28.f));
                badge->addChild(label);
            }
            background->addChild(badge);
        }
    }
    // Follows the draws: friendship points get the use button, other currencies the buy button.
    const char* const* button = pack->nCurrency == kFriendPoints ? kUse : kBuy;
    addBuyButton(background, id, getItemSprite(pack->nCurrency), PriceLook{formatText("%d", pack->nPrice)},
                 button[0], button[1], menu_selector(UI_Shop_2::clickBuyStamina), false);
    return row;
}

Node* UI_Shop_2::createCellBuyGold() {
    const int position = static_cast<int>(m_vecRows.size());
    const int id = GameDataMgr::getInstance()->getShopBuyGold(position);
    const TB_GOLDCHANGE* pack = goldRow(id);
    if (!pack) return nullptr;
    Sprite* background = nullptr;
    Node* row = makeRow(&background);
    if (!row) return nullptr;
    static constexpr const char* kIcons[4] = {
        "Images/lobby_ui/shop/store_icon_gold_01.png", "Images/lobby_ui/shop/store_icon_gold_02.png",
        "Images/lobby_ui/shop/store_icon_gold_03.png", "Images/lobby_ui/shop/store_icon_gold_04.png"};
    // Four icons exist, and the test keeps the index inside the table. From position 4 on a row
    // shows just its button and price.
    if (position < 4)
        addIconAndCaption(background, Sprite::create(kIcons[position]),
                          Common::GetStrFormat(5238, pack->nAmount));
    addBuyButton(background, id, getItemSprite(pack->nCurrency), PriceLook{formatText("%d", pack->nPrice)},
                 kBuy[0], kBuy[1], menu_selector(UI_Shop_2::clickBuyGold), false);
    return row;
}

void UI_Shop_2::clickBuyStamina(Ref* sender) {
    SndMgr::getInstance()->PlayEffect(kTapEffect);
    const int id = tagOf(sender);
    const TB_KEYCHANGE* pack = staminaRow(id);
    if (!pack) return;
    // Stamina needs no room test, so the currency and the balance are the whole check. A currency
    // outside 1..3 ends the tap without a message.
    const int refusal = byCurrency(pack->nCurrency, {5392, 5393, 5394});
    if (!refusal) return;
    if (balanceOf(pack->nCurrency) < pack->nPrice) return refuse(refusal, pack->nPrice);
    confirm(id, byCurrency(pack->nCurrency, {5395, 5396, 5397}), pack->nPrice,
            menu_selector(UI_Shop_2::sendBuyStamina));
}

void UI_Shop_2::clickBuyGold(Ref* sender) {
    SndMgr::getInstance()->PlayEffect(kTapEffect);
    const int id = tagOf(sender);
    const TB_GOLDCHANGE* pack = goldRow(id);
    if (!pack) return;
    const int refusal = byCurrency(pack->nCurrency, {5398, 5399, 5400});
    if (!refusal) return;
    if (balanceOf(pack->nCurrency) < pack->nPrice) return refuse(refusal, pack->nPrice);
    // The text follows the currency: gold gives 5401, friendship points 5402 and premium 5403.
    confirm(id, byCurrency(pack->nCurrency, {5401, 5402, 5403}), pack->nPrice,
            menu_selector(UI_Shop_2::sendBuyGold));
}

void UI_Shop_2::sendBuyStamina(Ref*) {
    // The row serves the events alone. The amounts compared are whole packs, badge bonus included,
    // so a pack of 10 reports Shop_StaminaBuy_Zerul_20 and then BuyStar10, while other amounts
    // report just the BuyStar event.
    if (const TB_KEYCHANGE* pack = staminaRow(m_nPendingId)) {
        if (pack->nAmount == 5) report("Shop_StaminaBuy_Zerul_10");
        if (pack->nAmount == 10) report("Shop_StaminaBuy_Zerul_20");
        if (pack->nAmount == 20) report("Shop_StaminaBuy_Zerul_35");
        // The formatted string is a temporary that lives until the end of this statement, so its
        // pointer holds for the length of the report call but must not be kept.
        report(formatText("BuyStar%d", pack->nAmount).c_str());
    }
    HttpMgr::getInstance()->CSStaminaBuy(m_nPendingId);
}

void UI_Shop_2::sendBuyGold(Ref*) {
    if (const TB_GOLDCHANGE* pack = goldRow(m_nPendingId)) {
        // An amount outside the four cases skips the specific event but still gets the general one
        // after the switch.
        switch (pack->nAmount) {
            case 5000:
                report("Shop_GoldBuy_Zerul_5");
                break;
            case 25000:
                report("Shop_GoldBuy_Zerul_25");
                break;
            case 120000:
                report("Shop_GoldBuy_Zerul_100");
                break;
            case 250000:
                report("Shop_GoldBuy_Zerul_200");
                break;
            default:
                break;
        }
        report(formatText("BuyGold%dk", pack->nAmount / 10).c_str());
    }
    // Sent even when the lookup above found no row; the pending id is all the request carries.
    HttpMgr::getInstance()->CSGoldBuy(m_nPendingId);
}
