#pragma once
// One won gift card: its picture, name, barcode image and PIN. Opened from the list through the lobby.

#include <string>

#include "engine/Layer.h"
#include "engine/Types.h"

class UI_GiftCardBarCodeInfo : public engine::Layer {
public:
    static UI_GiftCardBarCodeInfo* createUI();
    const char* getTypeName() const override { return "UI_GiftCardBarCodeInfo"; }

    // Won card `entry` centred on `centre`; nothing for a card without a gift-event row.
    // False when nothing could be shown (a card without its row, no background): the caller adds
    // nothing then, so no invisible layer stays behind.
    bool showUI(int entry, const engine::Point& centre);
    void clickExitBtn(engine::Ref* sender);
    // The PIN in groups of four, each followed by one space.
    static std::string groupPin(const std::string& pin);

    int getIndex() const { return m_nIndex; }

private:
    int m_nIndex = -1;
};
