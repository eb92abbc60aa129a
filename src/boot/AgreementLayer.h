#pragma once
// The terms panel of a new player's first boot: a short text, a button to the full terms page, a
// check box, and an OK shown only while the box is ticked. OK asks the boot layer (its parent) for
// the sign-in buttons.

#include <string>

#include "engine/Layer.h"
#include "engine/Types.h"

namespace engine {
class Menu;
class Node;
class ScrollView;
class MenuItem;
class Sprite;
}  // namespace engine

class AgreementLayer : public engine::Layer {
public:
    static AgreementLayer* createAgreementLayer();
    bool init() override;
    void initUI();
    void onExit() override;
    const char* getTypeName() const override { return "AgreementLayer"; }

    void clickActive(engine::Ref* sender);
    void clickAgreementArea(engine::Ref* sender);
    void clickOkBtn(engine::Ref* sender);

    // A terms text read from a file of the "table/" folder (nothing opens it): a label as tall as
    // its lines in a 620 x 220 vertical scroll view at `position` on `background`, its top first.
    // An empty, missing or not plainly named file shows nothing. `secondName` is not read.
    void initTextScollLayer(engine::Node* background, const std::string& fileName,
                            const std::string& secondName, const engine::Point& position);
    engine::ScrollView* initScrollLayer(engine::Node* content, const engine::Point& position);
    // Display lines of a text: 1, one more at every line break and after every 82 characters since
    // the last break.
    static int countTermsLines(const std::string& text);

    engine::Sprite* getCheckMark() const { return m_pCheck; }
    engine::Menu* getOkMenu() const { return m_pOkMenu; }
    engine::MenuItem* getCheckItem() const { return m_pCheckItem; }
    engine::MenuItem* getTermsItem() const { return m_pTermsItem; }
    engine::MenuItem* getOkItem() const { return m_pOkItem; }

private:
    engine::Sprite* m_pCheck = nullptr;
    engine::Menu* m_pOkMenu = nullptr;
    engine::MenuItem* m_pCheckItem = nullptr;
    engine::MenuItem* m_pTermsItem = nullptr;
    engine::MenuItem* m_pOkItem = nullptr;
};
