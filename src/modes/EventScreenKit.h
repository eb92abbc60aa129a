#pragma once
// What the event-mode screens share: their background with the two titles, the lobby tab switch of
// their buttons, and the list holder (a layer holding a top-down table view under tag 10) with the
// row layers it shows.

#include <string>

#include "engine/Ref.h"
#include "engine/TableView.h"
#include "engine/Types.h"
#include "engine/Vector.h"

namespace engine {
class Layer;
class MenuItemImage;
class Node;
class Sprite;
}  // namespace engine

namespace net {
class ReplyWait;
}

namespace eventkit {

constexpr int kTableTag = 10;
constexpr int kTapEffect = 20;

// The screen's background `path`, anchored at its centre at the screen's origin, with the event
// modes' small title (text 72) and the big title `titleText` over it; null (nothing added) when
// the picture cannot be made.
engine::Sprite* addBackground(engine::Node* screen, const char* path, int titleText);
// The small title and the big title on `background`.
void addTitles(engine::Node* background, int titleText);

// A button in its own menu at `at` (item anchored at its centre) with a white caption of `text`
// (`size` points in `box`) at the button's centre moved by `offset`, z 5. Returns the item, null
// (nothing added) without the pictures.
engine::MenuItemImage* addCaptionedButton(engine::Node* parent, const std::string& normal,
                                          const std::string& selected, engine::Ref* target,
                                          engine::SEL_MenuHandler selector, const engine::Point& at, int text,
                                          float size, const engine::Size& box, const engine::Point& offset);

// Plays the button sound and switches the running lobby to `tab`; nothing more without a lobby.
void switchTab(int tab);

// A vertical table of `size`, filled from the top, added to `holder` at z 1 under kTableTag.
engine::TableView* addTable(engine::Node* holder, engine::TableViewDataSource* source,
                            engine::TableViewDelegate* delegate, const engine::Size& size);
// The table of `holder` (its child kTableTag), or null.
engine::TableView* tableOf(engine::Node* holder);
// Removes the table and, when there was one, the rows from their cells, then the holder itself;
// the rows are released and the holder pointer cleared.
void tearDownList(engine::Layer*& holder, engine::Vector<engine::Node*>& rows);

// A ranking reward's claim sets the claimed flag before its reply; the reply lowers it on a refusal,
// but a dropped claim runs no handler: once `wait` ends dropped, the flag comes down here so the
// button claims again, and after an unreadable reply the mail list (where a granted reward lands)
// is asked again. Polled each frame; idle once the wait has ended.
void settleClaim(net::ReplyWait& wait, bool& claimed);

}  // namespace eventkit
