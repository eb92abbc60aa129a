/*
 * Appends each opened address to one shared list, in call order; once it holds 1000, later ones
 * are dropped.
 */
#include "platform/Browser.h"

#include "engine/Lifetime.h"

namespace platform {
namespace {
std::vector<std::string>& urls() {
    static engine::Resettable<std::vector<std::string>> v;
    return *v;
}
}  // namespace

void openBrowser(const std::string& url) {
    if (urls().size() < 1000) urls().push_back(url);
}
const std::vector<std::string>& openedBrowserUrls() { return urls(); }

}  // namespace platform
