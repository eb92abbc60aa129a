/*
 * Turns paired show and hide calls into one shared overlay layer. ShowLoading has buildOverlay
 * assemble the layer, parents it and takes an extra reference; HideLoading counts down and, on the
 * last call, empties and unparents the layer before dropLayer gives that reference back.
 * initRefCount is the other way out: it resets the count and the flag and leaves the unparenting
 * to the dying scene.
 */
#include "ui/widgets/LoadingMgr.h"

#include "core/SpriteAnim.h"
#include "core/TableMgr.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Lifetime.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"

using namespace engine;

namespace {

constexpr const char* kBlockerImage = "Images/popup/back.png";
constexpr const char* kTextImage = "Images/loading/loading_text.png";

}  // namespace

LoadingMgr* LoadingMgr::getInstance() {
    static LoadingMgr* instance = nullptr;
    return engine::lifetime::singleRef(instance, [] { return new LoadingMgr(); });
}

LoadingMgr::~LoadingMgr() { dropLayer(); }

// Each piece is optional: a picture that cannot be created is left out and the layer is still
// returned. Null means the layer itself could not be made.
Layer* LoadingMgr::buildOverlay() {
    Layer* layer = Layer::create();
    if (!layer) return nullptr;
    const Size win = Director::getInstance()->getWinSize();
    const Point centre(win.width / 2.f, win.height / 2.f);

    if (MenuItemImage* blocker = MenuItemImage::create(kBlockerImage, kBlockerImage)) {
        if (Menu* menu = Menu::createWithItem(blocker)) {
            blocker->setPosition(Point(0.f, 0.f));
            // Lower numbers are asked first, so one below the default puts the blocker ahead of
            // ordinary menus.
            menu->setTouchPriority(Menu::kDefaultTouchPriority - 1);
            menu->setPosition(centre);
            layer->addChild(menu);
        }
    }
    if (Sprite* text = Sprite::create(kTextImage)) {
        text->setPosition(Point(centre.x, centre.y - 30.f));
        layer->addChild(text);
    }
    // The creature row names the animation row; when either is missing the overlay goes up without
    // its walker.
    TableMgr* tables = TableMgr::getInstance();
    if (const TB_CREATURE* creature = findInIntMap(tables->m_mapCreature, kWalkerCreature)) {
        if (const TB_ANIMATION* row = findInIntMap(tables->m_mapAnimation, creature->nAnimation)) {
            if (SpriteAnim* walker = SpriteAnim::createCreature(row)) {
                walker->setAnchorPoint(Point(0.5f, creature->fPortraitAnchorY));
                walker->setScale(1.7f);
                walker->setPosition(centre);
                layer->addChild(walker);
                walker->setAnimation("walk_sw", true, false, false);
            }
        }
    }
    return layer;
}

void LoadingMgr::ShowLoading(float delay, Node* parent) {
    // Stored on each call, but an overlay already up stays on the node it was first added to.
    m_pParent = parent ? parent : Director::getInstance()->getRunningScene();
    if (!m_bShow) {
        if (!m_pParent) return;
        Layer* layer = buildOverlay();
        if (layer) {
            m_pParent->addChild(layer, kZOrder);
            layer->retain();
            m_pLayer = layer;
            m_bShow = true;
            if (delay > 0.f)
                layer->runAction(
                    Sequence::create(DelayTime::create(delay),
                                     CallFunc::create(this, callfunc_selector(LoadingMgr::HideLoading))));
        }
    }
    if (m_pParent) ++m_nRefCount;
}

void LoadingMgr::HideLoading() {
    // With three requests out, two hides bring the count to 1 and the overlay stays; the third
    // goes past this test. A surplus hide also gets past it, and the count ends at 0, not -1.
    if (m_nRefCount >= 2) {
        --m_nRefCount;
        return;
    }
    m_nRefCount = 0;
    if (!m_bShow || !m_pLayer || !m_pLayer->isVisible()) return;
    m_pLayer->removeAllChildrenWithCleanup(true);
    // A layer whose scene was freed has no parent any more; only our reference is left.
    m_pLayer->removeFromParentAndCleanup(true);
    dropLayer();
    m_bShow = false;
}

bool LoadingMgr::IsShow() const { return m_pLayer && m_bShow; }

void LoadingMgr::initRefCount() {
    m_pParent = nullptr;
    dropLayer();
    m_bShow = false;
    m_nRefCount = 0;
}

void LoadingMgr::dropLayer() {
    if (!m_pLayer) return;
    Layer* layer = m_pLayer;
    // Cleared before the release, so nothing run by the layer's destruction can reach it through
    // getLayer.
    m_pLayer = nullptr;
    layer->release();
}
