#pragma once
// Small builders the lobby's popups share: a label in the game font placed in one call, a one-image
// button in its own menu, and the running lobby.

#include <string>

#include "engine/LabelTTF.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Types.h"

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
// `selector` on `target`; each item anchored at `itemAnchor` on its menu's origin.
void addCloseButtons(engine::Node* parent, engine::Ref* target, engine::SEL_MenuHandler selector,
                     const engine::Point& big, const engine::Point& small,
                     const engine::Point& itemAnchor = engine::Point(0.5f, 0.5f));

// The running scene's child 10002 when it is the lobby; null otherwise.
LobbyLayer* runningLobby();

}  // namespace lobbykit_ui
