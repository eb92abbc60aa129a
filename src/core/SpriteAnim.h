#pragma once
// A sprite that plays named frame animations through a queue: the front request is the one
// playing; one-shots chain to the next request when they end, a loop plays until stopped. Each
// name is registered with its frames property list (a sprite sheet) and the animation property
// list that defines it; every start reloads both (the shared animation cache is emptied first).
// Every creature on screen is one of these, built from its TB_ANIMATION row.

#include <deque>
#include <string>
#include <vector>

#include "engine/Sprite.h"

struct TB_ANIMATION;

// One queued request.
struct AnimationData {
    char szName[128] = {};
    bool bLoop = false;
};

class SpriteAnim : public engine::Sprite {
public:
    // Returned autoreleased; null when initialisation fails.
    static SpriteAnim* create();
    // Registers the four directions ("_sw", "_wn", "_ne", "_es") of every action the row has and
    // takes the size of the idle sheet's frames; a null row gives an empty sprite.
    static SpriteAnim* createCreature(const TB_ANIMATION* row);

    const char* getTypeName() const override { return "SpriteAnim"; }

    // `name` lives in `animationFile`, its frames in `base` + ".plist". Nothing for an empty name
    // or base, or for a file name that is not a plain path inside the assets.
    void initAnimation(const char* name, const char* base, const char* animationFile);
    // The source size of a frame of the sheet; 0 x 0 when the sheet or its frames are missing (or
    // the name is not a plain path inside the assets).
    void setContentSizeForPlist(const char* plist);
    // `clear` empties the queue first; `now` puts the request in front and starts it (stopping
    // everything first when the animation started last is a one-shot); otherwise it waits its turn.
    void setAnimation(const char* name, bool loop, bool now, bool clear);
    void play_Animation();
    // Stops every action on the sprite and empties the queue.
    void StopAnimation();
    // The name of the animation started last (empty before the first).
    const char* GetCurrAnim() const { return m_curAnimation.szName; }
    // Position of the first registration with that name, or -1.
    int get_plistIndex(const char* name) const;

    size_t getQueueSize() const { return m_queue.size(); }
    const AnimationData& getPrevAnimation() const { return m_prevAnimation; }

private:
    struct Registration {
        char szName[128];
        char szPlist[128];
        char szAnimation[128];
    };

    // End of a one-shot: its request leaves the queue and the next one starts.
    void onOneShotEnded();

    std::deque<AnimationData> m_queue;
    std::vector<Registration> m_vecRegistrations;
    AnimationData m_curAnimation;
    AnimationData m_prevAnimation;
    bool m_bStarted = false;  // an animation was started at least once
};
