#pragma once
// The platform browser. On the desktop an opened address is only recorded (tests read the list).

#include <string>
#include <vector>

namespace platform {

void openBrowser(const std::string& url);
const std::vector<std::string>& openedBrowserUrls();

}  // namespace platform
