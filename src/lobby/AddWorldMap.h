#pragma once
// Another form of the adventure map that no screen of the game opens: one large fixed picture with
// a slot per area (its number, three area stars and the road to it), a flag and a skeletal arrow on
// the last open stage, drifting clouds, a title plate, a creature board, and the area detail panel
// (UIDetailStage) it attaches to the lobby. A plain object made for a layer that is a child of the
// lobby; it holds no reference to the layer, which must outlive it.

#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {
class LabelTTF;
class Layer;
class Node;
class SkeletonAnimation;
class Sprite;
class Texture2D;
}  // namespace engine

class UIDetailStage;

// Area slot pictures, picked by the stage row's slot column.
extern const char* const szWorldMapSlotImg[4];
// The roads to areas 1..11.
extern const char* const szPathImg[11];

class AddWorldMap : public engine::Ref {
public:
    static constexpr int kAreaStages = 10;
    static constexpr float kArrowMix = 0.3f;

    explicit AddWorldMap(engine::Layer* layer);
    ~AddWorldMap() override;
    AddWorldMap(const AddWorldMap&) = delete;
    AddWorldMap& operator=(const AddWorldMap&) = delete;

    // The map with its objects, then the slots and clouds of stages 1 .. n + 1.
    void createWorldMap(int n);
    // -1 builds the hidden title plate; a stage id shows it with the stage's name.
    void setWorldMapTitle(int stage);
    void setWorldMapArrow(int stage);
    // Title and arrow, the selected stage; without `flag` the detail panel of ten stages from it.
    void updateWorldMapUI(int stage, bool flag);
    // A slot tap (tag: the area's first stage), while lobby tab 2 is open.
    void CallbackMapDetailPOPUP(engine::Ref* sender);
    // The creature board with the stage's four creatures.
    void setWorldMapItem(int stage);

    engine::Sprite* getMap() const { return m_pMap; }
    engine::Node* getSlot(int firstStage) const;
    engine::Sprite* getFlag() const { return m_pFlag; }
    engine::SkeletonAnimation* getArrow() const { return m_pArrow; }
    engine::Sprite* getTitlePlate() const { return m_pTitle; }
    engine::Sprite* getItemBoard() const { return m_pItemBoard; }
    UIDetailStage* getDetailStage() const { return m_pDetail; }

private:
    void makeSlot(int stage);
    void makeClouds(int open);
    engine::Point stagePoint(int stage) const;

    engine::Layer* m_pLayer;  // not retained
    engine::Size m_sizeVisible;
    engine::Point m_pointOrigin;
    engine::Texture2D* m_pSlotTexture[4] = {};    // retained
    engine::Texture2D* m_pFlagTexture = nullptr;  // retained
    engine::Sprite* m_pMap = nullptr;
    engine::Sprite* m_pTitle = nullptr;
    engine::LabelTTF* m_pTitleLabel = nullptr;
    engine::Sprite* m_pItemBoard = nullptr;
    engine::Sprite* m_pItemFrame[4] = {};
    engine::SkeletonAnimation* m_pArrow = nullptr;
    engine::Sprite* m_pFlag = nullptr;
    UIDetailStage* m_pDetail = nullptr;  // retained
};
