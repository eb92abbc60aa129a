#pragma once
// The resend popup as the player answers it: a tap on its Cancel (the lost requests are given up) or
// its OK (they go again), so the popup's modality and touch priority are part of the test.

#include "net/HttpMgr.h"
#include "support/EngineHarness.h"
#include "ui/widgets/CustomPopup.h"

namespace vqtest {

// Taps the open resend popup's button; false when no resend popup is open.
inline bool answerResendPopup(EngineHarness& h, bool sendAgain) {
    auto* popup = dynamic_cast<CustomPopup*>(HttpMgr::getInstance()->getResendPopup());
    if (!popup || !popup->isRunning()) return false;
    engine::Node* button = sendAgain ? popup->getOkItem() : popup->getCancelItem();
    if (!button) return false;
    h.tapNode(button);
    return true;
}

}  // namespace vqtest
