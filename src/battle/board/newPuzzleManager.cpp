/*
 * Maps board cells to gem sprites and keeps both in step with cell records. A record's type
 * arrives masked: it is unmasked to choose a texture and handed to the sprite as it came.
 * Textures, cell centres and scale have to be set before gems are created, since creation reads
 * all three. Swapping and pushing change only the grid, so the caller moves the pictures. Grid
 * entries are plain pointers, while the grey overlays carry a reference of their own.
 */
#include "battle/board/newPuzzleManager.h"

#include "battle/board/PuzzleSprite.h"
#include "battle/puzzle/CalcLaneGemBoard.h"
#include "engine/Lifetime.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

using namespace engine;

namespace {

// The order is tied to textureIndex: types 1 to 6 map to places 0 to 5, so type 3 is the yellow
// image.
const char* const strImgPuzzle[6] = {"Images/blue.png",  "Images/red.png",    "Images/yellow.png",
                                     "Images/green.png", "Images/purple.png", "Images/turn.png"};
// Types 12 to 14, stored behind the six above: 12 lands at place 6 and 14 at place 8.
const char* const strImgSpecialPuzzle[3] = {"Images/ice.png", "Images/changedrop.png", "Images/boom.png"};

// Index into the texture table of an unmasked type, or -1.
int textureIndex(int type) {
    if (type >= 1 && type <= 6) return type - 1;
    if (type >= 12 && type <= 14) return type - 12 + 6;
    return -1;
}

}  // namespace

newPuzzleManager* newPuzzleManager::getInstance() {
    static newPuzzleManager* instance = nullptr;
    return engine::lifetime::single(instance, [] { return new newPuzzleManager(); });
}

void newPuzzleManager::initData() {
    TextureCache* cache = TextureCache::getInstance();
    for (int i = 0; i < 6; ++i) m_pTexture[i] = cache->addImage(strImgPuzzle[i]);
    for (int i = 0; i < 3; ++i) m_pTexture[6 + i] = cache->addImage(strImgSpecialPuzzle[i]);
    // Only the pointers are cleared. Sprites still on a layer stay there, and the overlays and the
    // board layer are not touched.
    for (auto& column : m_pGrid)
        for (auto& cell : column) cell = nullptr;
}

void newPuzzleManager::dropNodes() {
    for (int c = 0; c < kCols; ++c) {
        for (int r = 0; r < kRows; ++r) {
            m_pGrid[c][r] = nullptr;
            // Matches the retain in setGrayPuzzle. The gem pointers above hold no reference, so
            // they are just cleared.
            if (m_pGray[c][r]) m_pGray[c][r]->release();
            m_pGray[c][r] = nullptr;
        }
    }
    m_pBoardLayer = nullptr;
}

Texture2D* newPuzzleManager::getPuzzleTexture(int type) const {
    const int i = textureIndex(type);
    return i < 0 ? nullptr : m_pTexture[i];
}

bool newPuzzleManager::createPuzzleObject(Node* layer, const stGemBoard& cell, int column, int row) {
    // The cell is taken as empty: a sprite already there would stay on the layer with no grid
    // entry, so occupied cells go through replacePuzzleObject.
    if (!isCell(column, row) || !layer) return false;
    const int type = Common::getPuzzleType(cell.nType);
    Texture2D* texture = getPuzzleTexture(type);
    if (!texture) return false;
    PuzzleSprite* sprite = PuzzleSprite::create(texture, cell.nType, cell.nCount);
    if (!sprite) return false;
    // Scale and place go on the image inside the gem, not on the gem node; slides in UI_MovePuzzle
    // move that image as well.
    sprite->getImage()->setScale(m_fScale);
    sprite->getImage()->setPosition(GetPuzzlePosbyIndex(column, row));
    // The count has two uses: a boom gem shows it as a number, while other gems show a shield when
    // it is above 0.
    if (type == ePUZZLETYPE_BOOM) {
        sprite->addCountImage(cell.nCount);
        sprite->addBoomAniImage(sprite->getImage());
    } else if (cell.nCount > 0) {
        sprite->addShieldImage(cell.nCount);
    }
    layer->addChild(sprite, 5);
    m_pGrid[column][row] = sprite;
    return true;
}

bool newPuzzleManager::replacePuzzleObject(Node* layer, const stGemBoard& cell, int column, int row) {
    if (!isCell(column, row)) return false;
    // The old gem goes first, so if the creation then fails the cell is left empty.
    removePuzzleObject(column, row);
    return createPuzzleObject(layer, cell, column, row);
}

void newPuzzleManager::removePuzzleObject(int column, int row) {
    if (!isCell(column, row)) return;
    // Cleanup also stops the gem's actions. A gem picked in a drag outlives this through the
    // reference the drag layer holds.
    if (PuzzleSprite* sprite = m_pGrid[column][row]) sprite->removeFromParentAndCleanup(true);
    m_pGrid[column][row] = nullptr;
}

void newPuzzleManager::swapPuzzleObject(int c1, int r1, int c2, int r2) {
    if (!isCell(c1, r1) || !isCell(c2, r2)) return;
    // Only the grid entries change places; the sprites stay where they are on screen.
    std::swap(m_pGrid[c1][r1], m_pGrid[c2][r2]);
}

void newPuzzleManager::pushPuzzleObject(PuzzleSprite* sprite, int column, int row) {
    // Overwrites without removing what was there, which lets a lane be written cell by cell. A
    // null sprite empties the cell.
    if (isCell(column, row)) m_pGrid[column][row] = sprite;
}

PuzzleSprite* newPuzzleManager::getPuzzleInfo(int column, int row) const {
    return isCell(column, row) ? m_pGrid[column][row] : nullptr;
}

Sprite* newPuzzleManager::getPuzzleSprite(int column, int row) const {
    PuzzleSprite* sprite = getPuzzleInfo(column, row);
    return sprite ? sprite->getImage() : nullptr;
}

int newPuzzleManager::getType(int column, int row) const {
    PuzzleSprite* sprite = getPuzzleInfo(column, row);
    // Callers unmask the result, so an empty cell must give a masked 0 and not a plain one.
    return sprite ? sprite->getType() : Common::getPuzzleType(0);
}

void newPuzzleManager::changePuzzleObjectType(const stGemBoard& cell, int column, int row) {
    PuzzleSprite* sprite = getPuzzleInfo(column, row);
    if (!sprite) return;
    const int type = Common::getPuzzleType(cell.nType);
    // Both sides are unmasked before comparing. A changed type swaps the picture and drops the old
    // number and boom animation; the part below then brings the count in line even when the type
    // stayed the same.
    if (type != Common::getPuzzleType(sprite->getType())) {
        if (Texture2D* texture = getPuzzleTexture(type)) {
            Sprite* image = sprite->getImage();
            image->setTexture(texture);
            // A new texture does not bring its size along, so the visible part is set to the whole
            // image.
            image->setTextureRect(Rect(Point(0.f, 0.f), texture->getContentSize()));
            sprite->removeCountImage();
            sprite->removeBoomAniImage();
            sprite->setType(cell.nType);
        }
    }
    if (type == ePUZZLETYPE_BOOM) {
        sprite->setCount(cell.nCount);
        sprite->addCountImage(cell.nCount);
        sprite->addBoomAniImage(sprite->getImage());
    } else {
        sprite->removeCountImage();
        sprite->removeBoomAniImage();
        // An unchanged count leaves the shield alone, which matters because each touch start runs
        // this over the whole board.
        if (cell.nCount != sprite->getCount()) sprite->setShieldCount(cell.nCount);
    }
}

void newPuzzleManager::setPuzzlePos(int column, int row, const Point& p) {
    if (isCell(column, row)) m_ptCell[column][row] = p;
}

Point newPuzzleManager::GetPuzzlePosbyIndex(int column, int row) const {
    if (column < 0 || column >= kCols || row < 0) return Point(0.f, 0.f);
    if (row < kRows) return m_ptCell[column][row];
    const Point top = m_ptCell[column][kRows - 1];
    // Row 4 is the last stored one. With its centre at y 500 and H at 100, row 6 lies at 500 + 2 *
    // 100 = 700.
    return Point(top.x, top.y + static_cast<float>(row - (kRows - 1)) * m_fH);
}

void newPuzzleManager::setGrayPuzzle(const bool (*grey)[kRows]) {
    if (!grey) return;
    for (int c = 0; c < kCols; ++c) {
        for (int r = 0; r < kRows; ++r) {
            Sprite*& overlay = m_pGray[c][r];
            // An overlay is made on first need and again once it has lost its parent. The
            // reference taken below is what makes it valid to ask a detached overlay for its
            // parent.
            if (!overlay || !overlay->getParent()) {
                if (overlay) overlay->release();
                overlay = nullptr;
                if (!m_pBoardLayer) continue;
                Sprite* made = Sprite::create("Images/gemboard_blocked.png");
                if (!made) continue;
                made->setTag(kTagGray);
                made->setAnchorPoint(Point(0.5f, 0.5f));
                Sprite* image = getPuzzleSprite(c, r);
                // The place is chosen only when the overlay is made; later calls just switch its
                // visibility.
                made->setPosition(image ? image->getPosition() : GetPuzzlePosbyIndex(c, r));
                m_pBoardLayer->addChild(made, 6);
                made->retain();  // kept across frames; released by dropNodes or a remake
                overlay = made;
            }
            overlay->setVisible(grey[c][r]);
        }
    }
}

Sprite* newPuzzleManager::getGraySprite(int column, int row) const {
    return isCell(column, row) ? m_pGray[column][row] : nullptr;
}
