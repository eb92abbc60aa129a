#pragma once
// Small builders the lobby's popups share: a label in the game font placed in one call, a one-image
// button in its own menu, the four-tab row of the list popups and the dropping of their list, and
// the running lobby.

#include <string>

#include "engine/LabelTTF.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Types.h"
#include "engine/Vector.h"

class LobbyLayer;

namespace lobbykit_ui {

struct TextStyle {
    float fontSize = 20.f;
    engine::Size box;
    engine::TextAlignment hAlign = engine::kTextAlignmentCenter;
    engine::VerticalTextAlignment vAlign = engine::kVerticalTextAlignmentCenter;
    engine::Color3B colour{255, 255, 255};
};

// A label of text 1000's font with `style`, anchored at `anchor`, at `at` on `parent` (z `z`);
// returned (null when it cannot be made, then nothing is added).
engine::LabelTTF* addText(engine::Node* parent, const std::string& text, const TextStyle& style,
                          const engine::Point& anchor, const engine::Point& at, int z = 0);

// A menu at `at` on `parent` holding one image item (anchor `itemAnchor` at the menu's origin).
// Returns the item; null (nothing added) when the images are missing.
engine::MenuItemImage* addButton(engine::Node* parent, const std::string& normal, const std::string& selected,
                                 engine::Ref* target, engine::SEL_MenuHandler selector,
                                 const engine::Point& at,
                                 const engine::Point& itemAnchor = engine::Point(0.5f, 0.5f), int z = 0);

// A popup's title: 50 points, 400 x 80, dark brown, centred 56 points below the top of `background`.
engine::LabelTTF* addPopupTitle(engine::Node* background, const std::string& text);

// The popups' two close buttons (the big one at `big`, the small one at `small`), both calling
// `selector` on `target`, their items anchored at `itemAnchor` on their menus.
void addCloseButtons(engine::Node* parent, engine::Ref* target, engine::SEL_MenuHandler selector,
                     const engine::Point& big, const engine::Point& small,
                     const engine::Point& itemAnchor = engine::Point(0.5f, 0.5f));

// A menu at `at` (anchored at its origin) holding `item`, anchored at the menu's origin; null when
// either is missing. The caller adds the menu.
engine::Menu* oneItemMenu(engine::MenuItem* item, const engine::Point& at);

// The list popups' row of four tabs: a toggle per tab of its off and on pictures (images[i][0] and
// [1], through Common::GetPath), anchored at its origin at (x[i], 0) and calling handlers[i] on
// `target`, in one menu at `at` on `background`. `tabs` gets the toggles: a tab whose pictures are
// missing stays null, and all are null when the menu cannot be made. Returns the menu.
constexpr int kTabRowSize = 4;
engine::Menu* addTabRow(engine::Node* background, engine::Ref* target,
                        const engine::SEL_MenuHandler (&handlers)[kTabRowSize],
                        const char* const (&images)[kTabRowSize][2], const float (&x)[kTabRowSize],
                        const engine::Point& at, engine::MenuItemToggle* (&tabs)[kTabRowSize]);

// Removes a list popup's content `layer` and nulls it; when the layer holds its table (tag
// `tableTag`), the table and the page's `rows` go first. Nothing without a layer.
void dropListLayer(engine::Node*& layer, engine::Vector<engine::Node*>& rows, int tableTag);

// The running scene's child 10002 when it is the lobby; null otherwise.
LobbyLayer* runningLobby();

}  // namespace lobbykit_ui
