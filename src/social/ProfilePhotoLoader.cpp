/*
 * Downloads pictures one at a time and hands each decoded sprite to the caller's place function.
 * getProfileImageAtUrl sends at once when nothing is in flight and queues otherwise; each
 * completion starts the next request before decoding its own picture. Completions hold the shared
 * State instead of the loader, so they can still run after the loader is destroyed and learn that
 * from its alive flag. The static helpers near the end fit a finished picture into a node.
 */
#include "social/ProfilePhotoLoader.h"

#include <cstdint>
#include <utility>

#include "engine/HttpClient.h"
#include "engine/HttpRequest.h"
#include "engine/HttpResponse.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"

using namespace engine;

namespace {

constexpr double kConnectTimeout = 10.0;
constexpr double kReadTimeout = 15.0;

// One function shared by all loaders; while it is empty, requests go to HttpClient.
ProfilePhotoLoader::Fetch& fetcher() {
    static ProfilePhotoLoader::Fetch fetch;
    return fetch;
}

}  // namespace

ProfilePhotoLoader::ProfilePhotoLoader() : m_state(std::make_shared<State>()) {}

ProfilePhotoLoader::~ProfilePhotoLoader() {
    // Drops the waiting requests only. One in flight is not cancelled; its completion later finds
    // alive false, skips place and releases its holder.
    initHttpRequest();
    m_state->alive = false;
}

// False means nothing was requested. True means only that the request was accepted: place is not
// called if the download or the decoding fails.
bool ProfilePhotoLoader::getProfileImageAtUrl(Node* holder, const std::string& url, Place place) {
    if (url.empty() || url.size() > kMaxUrlLength || !place) return false;
    HttpRequest* request = new HttpRequest();
    request->setRequestType(HttpRequest::Type::GET);
    request->setUrl(url);
    request->setConnectTimeout(kConnectTimeout);
    request->setReadTimeout(kReadTimeout);
    request->setMaxResponseBytes(kMaxPhotoBytes);
    // Keeps the node alive until the completion or initHttpRequest releases it, even if it leaves
    // the scene meanwhile.
    if (holder) holder->retain();
    Waiting waiting{request, holder, std::move(place)};
    if (m_state->inFlight == 0)
        send(m_state, std::move(waiting));
    else
        m_state->queue.push_back(std::move(waiting));
    return true;
}

void ProfilePhotoLoader::send(const std::shared_ptr<State>& state, Waiting waiting) {
    // Counted before sending, because a replaced fetch may complete inside the call and lower the
    // count again.
    ++state->inFlight;
    Node* holder = waiting.holder;
    Place place = std::move(waiting.place);
    // The completion runs exactly once; it takes over the holder's reference.
    waiting.request->setResponseCallback([state, holder, place](HttpClient*, HttpResponse* response) {
        onHttpRequestCompleted(state, holder, place, response);
        if (holder) holder->release();
    });
    if (fetcher())
        fetcher()(waiting.request);
    else
        HttpClient::getInstance()->send(waiting.request);
    // Gives up the reference from `new`. A fetch that finishes later must have retained the
    // request by now.
    waiting.request->release();
}

void ProfilePhotoLoader::onHttpRequestCompleted(const std::shared_ptr<State>& state, Node* holder,
                                                const Place& place, HttpResponse* response) {
    (void)holder;
    if (state->inFlight > 0) --state->inFlight;
    // The next one goes out whatever this one brought.
    if (state->alive && !state->queue.empty() && state->inFlight == 0) {
        // The entry is moved out and popped before send, since send may complete at once and come
        // back here for the following entry.
        Waiting next = std::move(state->queue.front());
        state->queue.pop_front();
        send(state, std::move(next));
    }
    if (!state->alive || !response || !response->isSucceed()) return;
    const std::vector<char>& body = response->getResponseData();
    if (body.empty()) return;
    Image* image = new Image();
    Sprite* photo = nullptr;
    if (image->initWithData(reinterpret_cast<const uint8_t*>(body.data()), body.size())) {
        if (Texture2D* texture = Texture2D::createWithImage(image, std::string()))
            photo = Sprite::createWithTexture(texture);
    }
    image->release();
    if (!photo) return;  // not a picture: nothing is drawn
    photo->setAnchorPoint(Point(0, 0));
    place(photo);
}

// For requests that were never sent; sent ones are released by send and their completion.
void ProfilePhotoLoader::release(Waiting& waiting) {
    if (waiting.request) waiting.request->release();
    if (waiting.holder) waiting.holder->release();
    waiting.request = nullptr;
    waiting.holder = nullptr;
}

// Leaves the request in flight and its count alone, so its picture is still placed while the
// loader lives.
void ProfilePhotoLoader::initHttpRequest() {
    while (!m_state->queue.empty()) {
        release(m_state->queue.front());
        m_state->queue.pop_front();
    }
}

void ProfilePhotoLoader::setFetch(Fetch fetch) { fetcher() = std::move(fetch); }

// 0 or 1, because a request is sent only when the count is 0.
int ProfilePhotoLoader::getImageRequestCount() const { return m_state->inFlight; }
size_t ProfilePhotoLoader::getWaitingCount() const { return m_state->queue.size(); }

void ProfilePhotoLoader::stretchInto(Node* holder, Sprite* picture) {
    if (!holder || !picture) return;
    const Size area = holder->getContentSize();
    const Size size = picture->getContentSize();
    picture->setAnchorPoint(Point(0, 0));
    picture->setPosition(Point(0, 0));
    // Each axis is scaled on its own, so proportions may change: a 64 x 64 picture in an 80 x 40
    // holder gets 1.25 and 0.625. An empty picture would divide by zero.
    if (size.width > 0 && size.height > 0) {
        picture->setScaleX(area.width / size.width);
        picture->setScaleY(area.height / size.height);
    }
    holder->addChild(picture, -1);
}

void ProfilePhotoLoader::stretchOverPicture(Node* holder, Sprite* picture) {
    constexpr int kFrameTag = 100;
    constexpr int kPictureTag = 102;
    constexpr int kPhotoTag = 103;
    Node* frame = holder && picture ? holder->getChildByTag(kFrameTag) : nullptr;
    Node* area = frame ? frame->getChildByTag(kPictureTag) : nullptr;
    if (!area) return;  // the autoreleased picture goes with the frame
    // The box is in the frame's coordinates, so the photo becomes a child of the frame, beside the
    // picture it covers.
    const Rect box = area->boundingBox();
    const Size size = picture->getContentSize();
    picture->setAnchorPoint(Point(0, 0));
    picture->setPosition(box.origin);
    if (size.width > 0 && size.height > 0) {
        picture->setScaleX(box.size.width / size.width);
        picture->setScaleY(box.size.height / size.height);
    }
    frame->addChild(picture, 0, kPhotoTag);
}

// Loads and places immediately, without touching the queue. False means place was not called.
bool ProfilePhotoLoader::setDefaultImage(const std::string& path, const Place& place) {
    Sprite* picture = Sprite::create(path);
    if (!picture || !place) return false;
    picture->setAnchorPoint(Point(0, 0));
    place(picture);
    return true;
}
