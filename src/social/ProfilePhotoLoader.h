#pragma once
// Profile photos of friends, fetched over plain HTTP GET one at a time, in the order they were asked
// for. Each owner (the ranking rows, the world map, the friend lists) keeps a loader of its own, so
// each has its own queue and in-flight count; owners differ only in where a photo goes, which the
// caller hands over as a placement with each request.
//
// Ownership: a waiting request holds one reference to its holder node until it is sent (then the
// transfer holds it until its completion) or dropped. A completion that arrives after its loader was
// destroyed is ignored; one that arrives after a drop still places its photo.

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>

namespace engine {
class HttpResponse;
class HttpRequest;
class Node;
class Sprite;
}  // namespace engine

class ProfilePhotoLoader {
public:
    // Addresses longer than this are not requested.
    static constexpr size_t kMaxUrlLength = 255;
    // A photo bigger than this is not one.
    static constexpr size_t kMaxPhotoBytes = size_t{4} << 20;

    // Sends a photo request (autoreleased; keep it retained while it is out) and later runs its
    // completion once. The engine's HTTP client unless a tool or test set another.
    using Fetch = std::function<void(engine::HttpRequest* request)>;
    // Puts a decoded photo (a fresh sprite of its own texture, anchor (0, 0)) where it belongs.
    using Place = std::function<void(engine::Sprite* photo)>;

    ProfilePhotoLoader();
    ~ProfilePhotoLoader();
    ProfilePhotoLoader(const ProfilePhotoLoader&) = delete;
    ProfilePhotoLoader& operator=(const ProfilePhotoLoader&) = delete;

    // Asks for the photo at `url`; `place` runs on the main thread with the photo once it is
    // decoded. Sent at once when nothing is in flight, else queued. `holder` (may be null) is kept
    // alive until the request is done or dropped. False when nothing was asked: an empty address,
    // one over kMaxUrlLength characters, or no placement.
    bool getProfileImageAtUrl(engine::Node* holder, const std::string& url, Place place);
    // Drops every waiting request; one already in flight still completes.
    void initHttpRequest();

    // Requests in flight (never below 0) and waiting.
    int getImageRequestCount() const;
    size_t getWaitingCount() const;

    // The stretch both ranking-row photos and default pictures use: anchor (0, 0) at (0, 0), scaled
    // per axis to the holder's size, at z -1 on the holder.
    static void stretchInto(engine::Node* holder, engine::Sprite* picture);
    // The list rows' layout: onto the holder's frame (child 100) as its child 103, stretched over
    // the frame's picture (child 102) at the picture's place, at the default z (under the picture's
    // own frame). Dropped when the holder lacks either child.
    static void stretchOverPicture(engine::Node* holder, engine::Sprite* picture);
    // A sprite of `path` laid out by `place`; false when the picture cannot be made.
    static bool setDefaultImage(const std::string& path, const Place& place);
    // For every loader; null restores the engine's HTTP client.
    static void setFetch(Fetch fetch);

private:
    struct Waiting {
        engine::HttpRequest* request;  // retained
        engine::Node* holder;          // retained, may be null
        Place place;
    };
    struct State {
        std::deque<Waiting> queue;
        int inFlight = 0;
        bool alive = true;
    };

    static void send(const std::shared_ptr<State>& state, Waiting waiting);
    static void onHttpRequestCompleted(const std::shared_ptr<State>& state, engine::Node* holder,
                                       const Place& place, engine::HttpResponse* response);
    static void release(Waiting& waiting);

    std::shared_ptr<State> m_state;
};
