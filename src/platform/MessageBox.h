#pragma once
// The platform's native message box (a title and a text with one OK). On the desktop a shown box is
// only recorded (tests read the list).

#include <string>
#include <vector>

namespace platform {

struct MessageBoxShown {
    std::string title;
    std::string text;
};

void showMessageBox(const std::string& text, const std::string& title);
const std::vector<MessageBoxShown>& shownMessageBoxes();

}  // namespace platform
