#pragma once
// The mailbox, kept across tab switches. Only the members the lobby calls so far, with empty bodies; see
// docs/pending.md.

#include "engine/Layer.h"
#include "engine/Types.h"

class UI_MailBox : public engine::Layer {
public:
    static UI_MailBox* getInstance();
    engine::Node* setUIContents(const engine::Point& point);
    void setExtRunnigTab(int tab);
    void initTableView();
};
