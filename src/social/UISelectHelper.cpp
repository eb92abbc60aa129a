// The helper choice (waiting for the friends screens; see docs/pending.md).

#include "social/UISelectHelper.h"

UISelectHelper* UISelectHelper::getInstance() { return nullptr; }
engine::Node* UISelectHelper::setUIContents(engine::Node*, const engine::Point&) { return nullptr; }
void UISelectHelper::initTableView() {}
void UISelectHelper::ShowStageRank() {}
