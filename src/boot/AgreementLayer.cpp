/*
 * Builds a consent panel whose OK button appears only while the box is ticked, and can also lay
 * out a long text in a scroll view. The factory runs init and then initUI, which hangs the widgets
 * on the background picture; the member pointers only refer to those children. A tap on the box
 * toggles the tick and then shows or hides the OK menu to match. OK hands control to the parent,
 * which has to be the boot layer for anything to happen. The scroll view part works separately: it
 * estimates the line count, sizes a container from it and places its top at the top of the view.
 */
#include "boot/AgreementLayer.h"

#include "boot/LoadingLayer.h"
#include "core/AppConfig.h"
#include "core/Common.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/LabelTTF.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "platform/Browser.h"
#include "ui/widgets/CommonUI.h"

using namespace engine;

namespace {
// Both arguments that pick words are string numbers: the first gives the text, 1000 gives the font
// name.
LabelTTF* text(int number, float size, const Size& box, TextAlignment h, VerticalTextAlignment v) {
    return LabelTTF::create(Common::GetStr(number), Common::GetStr(1000), size, box, h, v);
}
}  // namespace

// initUI runs after init has succeeded and the layer is autoreleased, so a layer that fails init
// is deleted without having built a widget.
AgreementLayer* AgreementLayer::createAgreementLayer() {
    auto* l = new AgreementLayer();
    if (!l->init()) {
        delete l;
        return nullptr;
    }
    l->autorelease();
    l->initUI();
    return l;
}

bool AgreementLayer::init() { return Layer::init(); }

void AgreementLayer::onExit() { Layer::onExit(); }

void AgreementLayer::initUI() {
    Director* d = Director::getInstance();
    const Size vs = d->getVisibleSize();
    const Point o = d->getVisibleOrigin();
    Sprite* bg = Sprite::create("Images/aggrement/agrees_bg.png");
    // Without the background there is nothing to hang the widgets on: the panel stays empty and
    // the item pointers keep their null, which the click handlers test for.
    if (!bg) return;
    bg->setPosition(o.x + vs.width / 2, o.y + vs.height / 2);
    addChild(bg);

    m_pCheckItem = MenuItemImage::create("Images/aggrement/check01.png", "Images/aggrement/check01.png", this,
                                         menu_selector(AgreementLayer::clickActive));
    if (m_pCheckItem) {
        m_pCheckItem->setAnchorPoint(Point(0, 0));
        // clickActive recognises the check box by this tag.
        m_pCheckItem->setTag(1);
        m_pCheck = Sprite::create("Images/aggrement/check.png");
        if (m_pCheck) {
            m_pCheck->setAnchorPoint(Point(0, 0));
            m_pCheck->setPosition(0, 7);
            // Starts unticked, in step with the OK menu, which starts hidden too.
            m_pCheck->setVisible(false);
            m_pCheckItem->addChild(m_pCheck);
        }
        Menu* m = Menu::createWithItem(m_pCheckItem);
        m->setAnchorPoint(Point(0, 0));
        m->setPosition(45, 115);
        bg->addChild(m, 3);
    }
    m_pTermsItem =
        MenuItemImage::create("Images/aggrement/agree_btn01.png", "Images/aggrement/agree_btn01.png", this,
                              menu_selector(AgreementLayer::clickAgreementArea));
    if (m_pTermsItem) {
        m_pTermsItem->setAnchorPoint(Point(0, 0));
        Menu* m = Menu::createWithItem(m_pTermsItem);
        m->setAnchorPoint(Point(0, 0));
        m->setPosition(15, 182);
        bg->addChild(m, 3);
    }
    m_pOkItem =
        MenuItemImage::create("Images/aggrement/agree_btn_ok_01.png", "Images/aggrement/agree_btn_ok_02.png",
                              this, menu_selector(AgreementLayer::clickOkBtn));
    if (m_pOkItem) {
        // The whole menu is hidden, not just the item, because clickOkBtn takes the menu's
        // visibility as the sign of consent.
        m_pOkMenu = Menu::createWithItem(m_pOkItem);
        m_pOkMenu->setPosition(bg->getContentSize().width / 2, 70);
        m_pOkMenu->setVisible(false);
        LabelTTF* l = text(1, 35, Size(400, 45), kTextAlignmentCenter, kVerticalTextAlignmentCenter);
        l->setColor(Color3B::WHITE);
        l->setPosition(m_pOkItem->getContentSize().width / 2, m_pOkItem->getContentSize().height / 2 + 5);
        m_pOkItem->addChild(l, 5);
        bg->addChild(m_pOkMenu, 3);
    }
    LabelTTF* summary = text(5419, 20, Size(620, 240), kTextAlignmentLeft, kVerticalTextAlignmentTop);
    summary->setAnchorPoint(Point(0, 0));
    summary->setPosition(38, 150);
    bg->addChild(summary, 5);
    LabelTTF* title = text(3, 50, Size(620, 60), kTextAlignmentCenter, kVerticalTextAlignmentCenter);
    title->setColor(Color3B(255, 255, 0));
    title->setAnchorPoint(Point(0, 0));
    title->setPosition(38, 440);
    bg->addChild(title, 5);
    CommonUI::addStroke(title, 3, Color3B::BLACK);
    LabelTTF* caption = text(4, 22, Size(620, 30), kTextAlignmentLeft, kVerticalTextAlignmentCenter);
    caption->setColor(Color3B::WHITE);
    caption->setAnchorPoint(Point(0, 0));
    caption->setPosition(115, 130);
    bg->addChild(caption, 5);
    CommonUI::addStroke(caption, 3, Color3B::BLACK);
}

// Only a sender with tag 1 flips the tick, but the OK menu is matched to the tick on each call, so
// the two cannot drift apart. If the tick picture is missing, OK stays hidden.
void AgreementLayer::clickActive(Ref* sender) {
    auto* node = dynamic_cast<Node*>(sender);
    if (node && node->getTag() == 1 && m_pCheck) m_pCheck->setVisible(!m_pCheck->isVisible());
    if (m_pOkMenu) m_pOkMenu->setVisible(m_pCheck && m_pCheck->isVisible());
}

void AgreementLayer::clickAgreementArea(Ref*) { platform::openBrowser(AppConfig::get(AppConfig::kTermsUrl)); }

void AgreementLayer::clickOkBtn(Ref*) {
    // Only a ticked box shows OK; a hidden menu takes no touch, but a direct call is refused too.
    if (!m_pOkMenu || !m_pOkMenu->isVisible()) return;
    // The parent is looked up by type, so under another kind of parent the tap has no effect.
    if (auto* boot = dynamic_cast<LoadingLayer*>(getParent())) boot->ShowLoginBtn();
}

// ---- Terms text from a file ----

namespace {
constexpr float kTermsWidth = 620.f;
constexpr float kTermsViewHeight = 220.f;
constexpr float kTermsFont = 18.f;
// Characters a display line holds: int(int(620 / 18 - 1) * 2.5).
constexpr int kTermsLineChars = static_cast<int>(static_cast<int>(kTermsWidth / kTermsFont - 1) * 2.5);
}  // namespace

// This is an estimate by character count, not by glyph width. A text of 100 characters without a
// break gives 2 lines: the 82nd character opens the second and 18 remain. An empty text gives 1.
int AgreementLayer::countTermsLines(const std::string& text) {
    int lines = 1;
    int run = 0;
    for (const char c : text) {
        if (c == '\n') {
            ++lines;
            run = 0;
            continue;
        }
        // Continuation bytes look like 10xxxxxx; skipping them counts a three-byte character once
        // instead of three times.
        if ((static_cast<unsigned char>(c) & 0xC0) == 0x80) continue;  // inside a UTF-8 character
        if (++run == kTermsLineChars) {
            ++lines;
            run = 0;
        }
    }
    return lines;
}

void AgreementLayer::initTextScollLayer(Node* background, const std::string& fileName, const std::string&,
                                        const Point& position) {
    // The name is checked before it is joined to the folder, so an unsuitable name never reaches
    // the file reader.
    if (!background || !FileUtils::isSafeRelativePath(fileName, true)) return;
    const std::string text = FileUtils::getInstance()->getStringFromFile("table/" + fileName);
    if (text.empty()) return;
    const int lines = countTermsLines(text);
    const float height = static_cast<float>(lines) * kTermsFont;
    LabelTTF* label = LabelTTF::create(text, Common::GetStr(1000), kTermsFont, Size(kTermsWidth, height + 20),
                                       kTextAlignmentLeft, kVerticalTextAlignmentTop);
    if (!label) return;
    label->setAnchorPoint(Point(0, 0));
    label->setPosition(Point(0, 0));
    Layer* container = Layer::create();
    container->ignoreAnchorPointForPosition(false);
    container->setContentSize(Size(kTermsWidth, height));
    container->setAnchorPoint(Point(0, 0));
    // The offset puts the container's top edge at the top of the view: 20 lines are 360 high, so y
    // is 220 - 360 = -140. A text shorter than the view gets a positive y.
    container->setPosition(Point(0, kTermsViewHeight - height));
    container->addChild(label);
    if (ScrollView* view = initScrollLayer(container, position)) background->addChild(view);
}

// Returns null when no view could be made; the caller then adds nothing to the background.
ScrollView* AgreementLayer::initScrollLayer(Node* content, const Point& position) {
    ScrollView* view = ScrollView::create(Size(kTermsWidth, kTermsViewHeight), content);
    if (!view) return nullptr;
    view->setDirection(kScrollViewDirectionVertical);
    view->setPosition(position);
    // The top of the text shows first.
    if (content) view->setContentOffset(content->getPosition());
    return view;
}
