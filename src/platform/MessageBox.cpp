/*
 * Keeps the shown boxes in one resettable list, oldest first; once it holds 1000, a new box is
 * dropped and the earlier ones stay.
 */
#include "platform/MessageBox.h"

#include "engine/Lifetime.h"

namespace platform {
namespace {
std::vector<MessageBoxShown>& boxes() {
    static engine::Resettable<std::vector<MessageBoxShown>> v;
    return *v;
}
}  // namespace

void showMessageBox(const std::string& text, const std::string& title) {
    if (boxes().size() < 1000) boxes().push_back({title, text});
}
const std::vector<MessageBoxShown>& shownMessageBoxes() { return boxes(); }

}  // namespace platform
