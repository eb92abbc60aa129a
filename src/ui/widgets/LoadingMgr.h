#pragma once
// The counted loading overlay shown while a request is out. Each ShowLoading counts one request;
// the overlay is built on the first and removed by the HideLoading that releases the last. It sits
// on the running scene (or a given layer) at z INT_MAX - 1, drawn above everything, with a blocker
// menu at priority -129 (popups at INT_MIN still take touches first). Lazily created, never
// destroyed; main thread only.
//
// The manager holds a reference to the overlay while it is shown, so a hide after the scene that
// held it was replaced only drops that reference and never touches a freed layer.

#include <climits>

#include "engine/Ref.h"

namespace engine {
class Layer;
class Node;
}  // namespace engine

class LoadingMgr : public engine::Ref {
public:
    static constexpr int kZOrder = INT_MAX - 1;
    static constexpr int kBlockerPriority = -129;
    static constexpr int kWalkerCreature = 1324;

    static LoadingMgr* getInstance();

    // Counts one request and shows the overlay on `parent` (the running scene when null) unless it
    // is up already. Nothing, not even counting, without a parent. A `delay` above 0 releases the
    // request by itself after that many seconds.
    void ShowLoading(float delay, engine::Node* parent);
    // Releases one request; the last one removes the overlay. The count never goes below 0.
    void HideLoading();
    bool IsShow() const;
    // Forgets the overlay without touching the scene graph (its scene is being replaced).
    void initRefCount();

    int getRefCount() const { return m_nRefCount; }
    engine::Layer* getLayer() const { return m_pLayer; }

    ~LoadingMgr() override;

private:
    LoadingMgr() = default;
    engine::Layer* buildOverlay();
    void dropLayer();

    engine::Node* m_pParent = nullptr;  // not retained; only used in the call that stores it
    engine::Layer* m_pLayer = nullptr;  // retained while shown
    bool m_bShow = false;
    int m_nRefCount = 0;
};
