// The desktop stand-in of the protected credential storage and the legacy plain login file.

#include "platform/SavedLogin.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "engine/FileUtils.h"

namespace platform {
namespace {

std::string pathOf(const char* name) { return engine::FileUtils::getInstance()->getWritablePath() + name; }

bool readWhole(const std::string& path, std::string& out) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    out.clear();
    char buf[512];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        out.append(buf, static_cast<size_t>(n));
        if (out.size() > 4096) break;  // a saved login is a few dozen bytes
    }
    ::close(fd);
    return true;
}

// Written in place with mode 0600 from the first byte; an older file gets its mode narrowed.
bool writeProtected(const std::string& path, const std::string& text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    bool ok = ::fchmod(fd, 0600) == 0;
    size_t done = 0;
    while (ok && done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            ok = false;
        else
            done += static_cast<size_t>(n);
    }
    return ::close(fd) == 0 && ok;
}

}  // namespace

std::string joinLoginFields(const std::string& userId, const std::string& password, int loginType) {
    return userId + "," + password + "," + std::to_string(loginType);
}

SavedLogin splitLoginFields(const std::string& text) {
    SavedLogin s;
    std::vector<std::string> fields;
    size_t start = 0;
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        if (comma > start) fields.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    if (fields.size() > 0) s.userId = fields[0], s.hasUserId = true;
    if (fields.size() > 1) s.password = fields[1], s.hasPassword = true;
    if (fields.size() > 2) s.loginType = std::atoi(fields[2].c_str()), s.hasType = true;
    return s;
}

bool readSavedLogin(SavedLogin& out) {
    std::string text;
    if (!readWhole(pathOf(kProtectedLoginFile), text) || text.empty()) {
        if (!readWhole(pathOf(kLegacyLoginFile), text) || text.empty()) return false;
    }
    out = splitLoginFields(text);
    return true;
}

bool writeSavedLogin(const std::string& userId, const std::string& password, int loginType) {
    return writeProtected(pathOf(kProtectedLoginFile), joinLoginFields(userId, password, loginType));
}

void clearSavedLogin() {
    writeProtected(pathOf(kProtectedLoginFile), "");
    const std::string legacy = pathOf(kLegacyLoginFile);
    struct stat st {};
    // Kept in place with length 0, as earlier versions expect; a failure leaves nothing to do.
    if (::lstat(legacy.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::truncate(legacy.c_str(), 0) != 0)
        return;
}

}  // namespace platform
