#include "social/UI_MailBox.h"

UI_MailBox* UI_MailBox::getInstance() { return nullptr; }
engine::Node* UI_MailBox::setUIContents(const engine::Point&) { return nullptr; }
void UI_MailBox::setExtRunnigTab(int) {}
void UI_MailBox::initTableView() {}
