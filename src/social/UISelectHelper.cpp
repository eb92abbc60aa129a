// The helper choice (waiting for the friends screens; see docs/pending.md).

#include "social/UISelectHelper.h"

UISelectHelper* UISelectHelper::getInstance() {
    static UISelectHelper* instance = new UISelectHelper();
    return instance;
}

void UISelectHelper::ShowStageRank() {}
