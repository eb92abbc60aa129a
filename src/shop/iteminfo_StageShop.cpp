/*
 * Builds one shop tile from a store row: background, item icon, currency icon and price, or a lock
 * when the row is missing. create runs initTile, which loads the background and lets initUI look
 * the row up through the virtual findStoreRow and add the matching children. Afterwards toggleItem
 * only swaps the background between two kept textures and flips the flag; moving any money is left
 * to the caller.
 */
#include "shop/iteminfo_StageShop.h"

#include <cstring>

#include "core/Common.h"
#include "core/TableMgr.h"
#include "engine/LabelAtlas.h"
#include "engine/TextureCache.h"

using namespace engine;

namespace {

constexpr unsigned kGlyphWidth = 16;
constexpr unsigned kGlyphHeight = 23;
// The glyph strip follows character codes from '+' (43), so '0' (48) is its sixth cell.
constexpr unsigned kFirstGlyph = '+';
constexpr float kIconY = 90.f;

// A table field may fill its whole array without a terminating zero, so the length is bounded by
// the array size.
template <size_t N>
std::string textOf(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

}  // namespace

iteminfo_StageShop* iteminfo_StageShop::create(int storeId) {
    auto* tile = new iteminfo_StageShop();
    if (!tile->initTile(storeId)) {
        delete tile;
        return nullptr;
    }
    tile->autorelease();
    return tile;
}

iteminfo_StageShop::~iteminfo_StageShop() {
    if (m_pNormalTexture) m_pNormalTexture->release();
    if (m_pChosenTexture) m_pChosenTexture->release();
}

// Runs after construction rather than inside the constructor, so that findStoreRow reaches a
// subclass's override.
bool iteminfo_StageShop::initTile(int id) {
    if (!initWithFile(kNormalImage)) return false;
    initUI(id);
    return true;
}

const TB_STORE* iteminfo_StageShop::findStoreRow(int id) const {
    return findInIntMap(TableMgr::getInstance()->m_mapStore, id);
}

void iteminfo_StageShop::keepTexture(Texture2D*& slot, const char* path) {
    Texture2D* texture = TextureCache::getInstance()->addImage(path);
    // The new texture is retained before the old one is released, because both can be the same
    // object when a slot is filled again. A failed load leaves the slot null.
    if (texture) texture->retain();
    if (slot) slot->release();
    slot = texture;
}

void iteminfo_StageShop::initUI(int id) {
    m_bChoose = 0;
    const TB_STORE* row = findStoreRow(id);
    // A locked tile reports id 0 and price 0. It returns before the textures are loaded, which is
    // why the destructor and toggleItem check them for null.
    if (!row) {
        m_nStoreID = 0;
        m_nPrice = 0;
        m_bLock = 1;
        if (Sprite* lock = Sprite::create(kLockImage)) {
            lock->setPosition(Point(getContentSize().width / 2, kIconY));
            addChild(lock);
        }
        return;
    }
    m_bLock = 0;
    m_nStoreID = id;
    keepTexture(m_pNormalTexture, kNormalImage);
    keepTexture(m_pChosenTexture, kChosenImage);
    createIconImage(textOf(row->szImage));
    m_nPriceKind = row->nPriceKind;
    m_nPrice = row->nPrice;
    createGold(m_nPriceKind, m_nPrice);
}

void iteminfo_StageShop::createIconImage(const std::string& path) {
    // The icon path is a table text: the loaders refuse one that leaves the asset folders.
    Sprite* icon = Sprite::create(Common::GetPath(path));
    // Tries the path as written when the resolved one does not load; if both fail, the tile goes
    // without an icon.
    if (!icon) icon = Sprite::create(path);
    if (!icon) return;
    icon->setAnchorPoint(Point(0.5f, 0.5f));
    icon->setPosition(Point(getContentSize().width / 2, kIconY));
    addChild(icon);
}

// A kind other than gold or premium gets no currency icon, but its number is still written, laid
// out like gold.
void iteminfo_StageShop::createGold(int kind, int price) {
    const char* iconPath = kind == kPriceGold      ? "Images/lobby_ui/adv/shop/common_icon_gold.png"
                           : kind == kPricePremium ? "Images/lobby_ui/adv/shop/common_icon_dia.png"
                                                   : nullptr;
    if (iconPath) {
        if (Sprite* icon = Sprite::create(iconPath)) {
            icon->setScale(0.5f);
            icon->setAnchorPoint(Point(0.f, 0.5f));
            icon->setPosition(Point(kind == kPriceGold ? 10.f : 15.f, 28.f));
            addChild(icon);
        }
    }
    m_pPriceLabel = LabelAtlas::create("000000", kDigits, kGlyphWidth, kGlyphHeight, kFirstGlyph);
    if (!m_pPriceLabel) return;
    m_pPriceLabel->setString(std::to_string(price));
    if (kind == kPricePremium) {
        m_pPriceLabel->setAnchorPoint(Point(0.5f, 0.5f));
        m_pPriceLabel->setPosition(Point(80.f, 30.f));
    } else {
        // Anchored at its right edge, the number grows to the left: 1500 takes 4 * 16 = 64 units,
        // from x 36 to 100.
        m_pPriceLabel->setAnchorPoint(Point(1.f, 0.5f));
        m_pPriceLabel->setPosition(Point(100.f, 30.f));
    }
    addChild(m_pPriceLabel);
}

// initUI does not call this, and until someone does, setItemCount has no effect.
void iteminfo_StageShop::createFontItemCount() {
    m_pCountLabel = LabelAtlas::create("0", kDigits, kGlyphWidth, kGlyphHeight, kFirstGlyph);
    if (!m_pCountLabel) return;
    m_pCountLabel->setAnchorPoint(Point(1.f, 0.5f));
    m_pCountLabel->setPosition(Point(95.f, 50.f));
    addChild(m_pCountLabel, 3);
}

void iteminfo_StageShop::setItemCount(int n) {
    if (m_pCountLabel) m_pCountLabel->setString(std::to_string(n));
}

void iteminfo_StageShop::toggleItem() {
    // Picked from the state before the flip. If the texture is null the picture stays but the flag
    // still changes, so isChosen is what counts.
    Texture2D* next = m_bChoose ? m_pNormalTexture : m_pChosenTexture;
    if (next) setTexture(next);
    m_bChoose = m_bChoose ? 0 : 1;
}
