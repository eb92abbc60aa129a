#pragma once
// The terms panel of a new player's first boot: a short text, a button to the full terms page, a
// check box, and an OK shown only while the box is ticked. OK asks the boot layer (its parent) for
// the sign-in buttons.

#include "engine/Layer.h"

namespace engine {
class Menu;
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
