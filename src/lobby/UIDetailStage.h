#pragma once
// The area detail panel of the fixed-layout map (nothing in the game opens it): over a dimmed
// background, the area's name, its achievement line and gauge, a list of up to ten stages with their
// stars and best scores (later stages locked), up to four creature previews, a join and a cancel
// button, and the stage ranking ("getrank") with photos, a spinner shown until that request's own
// reply (or its loss) is in. Attached to the lobby once (sceneinit) and shown per area.

#include <cstdint>
#include <vector>

#include "engine/Layer.h"
#include "engine/ScrollView.h"
#include "engine/Types.h"

namespace engine {
class Sprite;
}
class ProfilePhotoLoader;

class UIDetailStage : public engine::Layer, public engine::ScrollViewDelegate {
public:
    static constexpr int kAdventureTab = 2;
    static constexpr int kEmptyTab = 8;
    static constexpr int kStageShopTab = 6;
    static constexpr int kMaxStages = 10;
    static constexpr int kRankRows = 3;
    static constexpr const char* kSpinnerImage = "Images/loading.png";

    // Returned autoreleased; null on failure.
    static UIDetailStage* create();
    ~UIDetailStage() override;
    const char* getTypeName() const override { return "UIDetailStage"; }

    // Adds the panel to `parent` (the lobby) at z 2147483645, anchor (0, 0), at (0, 145), hidden.
    void sceneinit(engine::Node* parent);
    // Shows `count` stages from `firstStage` (the empty tab 8 below) and asks for their ranking.
    void OpenStageDetail(int count, int firstStage, bool flag);
    void CallbackClickSubPoint(engine::Ref* sender);
    // Join: closes the panel (back to tab 2), then the stage item shop (tab 6).
    void CallbackOK(engine::Ref* sender);
    // Cancel: closes the panel, except in tutorial steps 1 and 4.
    void CallbackCancel(engine::Ref* sender);
    void closeDetail();
    // The three best friends and the player's own entry with photos.
    void SetUserRank();
    // Waits on the ranking request's own reply.
    void checkRankReply(float dt);

    // The photo queue all panels share (the class-wide request queue and its in-flight count).
    static ProfilePhotoLoader& m_queHttpRequest();

    bool isOpen() const { return m_bOpen; }
    engine::Sprite* getSpinner() const { return m_pSpinner; }
    engine::Sprite* getPanel() const { return m_pPanel; }
    engine::Node* getRankLayer() const { return m_pRankLayer; }
    // The list rows, first stage first; a locked row has no tap item.
    const std::vector<engine::Node*>& getRows() const { return m_vecRows; }
    int getSelectedStage() const { return m_nSelected; }

private:
    engine::Node* makeRow(int index, int stage, bool locked);
    void removeSpinner();
    void clearPanel();

    bool m_bOpen = false;
    int m_nFirstStage = 0;
    int m_nSelected = 0;
    uint64_t m_nRankSerial = 0;  // the serial of this panel's "getrank" request
    engine::Sprite* m_pPanel = nullptr;
    engine::Sprite* m_pSpinner = nullptr;
    engine::Node* m_pRankLayer = nullptr;
    std::vector<engine::Node*> m_vecRows;  // children of the list's container
};
