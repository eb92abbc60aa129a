/*
 * Records nodes as they are visited while a render texture is active. A shared stack holds the
 * textures now recording, and a single visit observer passes each entry and exit to the one on
 * top. enter() appends a record to drawn_ and pushes the node's transform on open_, which its
 * children build on; leave() pops it. open_ restarts with each recording, while drawn_ carries
 * over.
 */
#include "engine/RenderTexture.h"

#include <algorithm>

#include "engine/Lifetime.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"

namespace engine {

namespace {
std::vector<RenderTexture*>& activeStack() {
    static std::vector<RenderTexture*>* stack = nullptr;
    return *lifetime::single(stack, [] { return new std::vector<RenderTexture*>(); });
}
Resettable<unsigned long long> g_textureSerial{0};
}  // namespace

RenderTexture* RenderTexture::create(int width, int height) {
    auto* r = new RenderTexture();
    if (!r->initWithWidthAndHeight(width, height)) {
        delete r;
        return nullptr;
    }
    r->autorelease();
    return r;
}

RenderTexture::RenderTexture() { Node::setAnchorPoint(Point(0.5f, 0.5f)); }

RenderTexture::~RenderTexture() {
    // The active stack holds plain pointers, so a texture must leave it before it dies.
    if (drawing_) end();
}

bool RenderTexture::initWithWidthAndHeight(int width, int height) {
    // A second call is refused once sprite_ is set, as it would add another picture child.
    if (width < 1 || height < 1 || sprite_) return false;
    const Size size(static_cast<float>(width), static_cast<float>(height));
    Texture2D* texture =
        Texture2D::createPlaceholder(size, "RenderTexture#" + std::to_string(++*g_textureSerial));
    if (!texture) return false;
    Sprite* sprite = Sprite::createWithTexture(texture);
    if (!sprite) return false;
    sprite_ = sprite;
    setContentSize(size);
    sprite_->setPosition(size.width * 0.5f, size.height * 0.5f);
    addChild(sprite_);
    return true;
}

RenderTexture* RenderTexture::getActive() {
    auto& stack = activeStack();
    return stack.empty() ? nullptr : stack.back();
}

void RenderTexture::begin() {
    if (drawing_) return;
    drawing_ = true;
    open_.clear();
    auto& stack = activeStack();
    // Nested calls must not save the observer: they would find observe() itself installed.
    if (stack.empty()) {
        previousObserver_ = Node::getVisitObserver();
        Node::setVisitObserver(&RenderTexture::observe);
    }
    stack.push_back(this);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    clear(r, g, b, a);
    begin();
}

void RenderTexture::end() {
    if (!drawing_) return;
    drawing_ = false;
    open_.clear();
    auto& stack = activeStack();
    stack.erase(std::remove(stack.begin(), stack.end(), this), stack.end());
    if (stack.empty()) Node::setVisitObserver(previousObserver_);
}

void RenderTexture::clear(float r, float g, float b, float a) {
    clearColor_ = Color4F{r, g, b, a};
    // open_ stays, so clearing during a recording keeps the transforms of nodes still being
    // visited.
    drawn_.clear();
}

void RenderTexture::observe(Node* node, bool entering) {
    RenderTexture* rt = getActive();
    if (!rt) return;
    if (entering)
        rt->enter(node);
    else
        rt->leave(node);
}

void RenderTexture::enter(Node* node) {
    const AffineTransform local = node->nodeToParentTransform();
    // Shifts of 10 and then 5 along x put the inner node's origin at 15.
    const AffineTransform t = open_.empty() ? local : open_.back().toPicture.concat(local);
    open_.push_back(Open{node, t});
    const Size& cs = node->getContentSize();
    DrawnNode d;
    d.type = node->getTypeName();
    d.text = node->getDisplayText();
    d.position = t.apply(node->getAnchorPointInPoints());
    d.box = t.applyRect(Rect(0, 0, cs.width, cs.height));
    d.color = node->getColor();
    d.opacity = node->getOpacity();
    drawn_.push_back(std::move(d));
}

// Relies on exits coming in reverse order of entry, since only the top of open_ is compared.
void RenderTexture::leave(Node* node) {
    // Exits of nodes entered before begin() are not ours.
    if (!open_.empty() && open_.back().node == node) open_.pop_back();
}

}  // namespace engine
