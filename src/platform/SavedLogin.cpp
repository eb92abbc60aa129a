// The desktop stand-in of the protected credential storage and the legacy plain login file.

#include "platform/SavedLogin.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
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

SaveFault& faultSeam() {
    static SaveFault fault;
    return fault;
}

bool failsAt(SaveStep step) { return faultSeam() && faultSeam()(step); }

bool writeAll(int fd, const std::string& text) {
    if (failsAt(SaveStep::Write)) {
        // Half a text, then a full disk.
        if (::write(fd, text.data(), text.size() / 2) < 0) return false;
        errno = ENOSPC;
        return false;
    }
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// A temporary file of the same folder, mode 0600 from the first byte, flushed to disk and renamed
// over the old one: a failure at any step leaves the old file as it was.
bool writeProtected(const std::string& path, const std::string& text, const char* what = "the saved login") {
    std::string temp = path + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    int why = fd < 0 ? (errno ? errno : EIO) : 0;
    if (fd >= 0) {
        if (::fchmod(fd, 0600) != 0 || !writeAll(fd, text))
            why = errno;
        else if (failsAt(SaveStep::Flush))
            why = EIO;
        else if (::fsync(fd) != 0)
            why = errno;
        if (::close(fd) != 0 && why == 0) why = errno;
        if (why == 0 && failsAt(SaveStep::Rename))
            why = EACCES;
        else if (why == 0 && ::rename(temp.c_str(), path.c_str()) != 0)
            why = errno;
        if (why != 0) ::unlink(temp.c_str());
    }
    // Never the values: only that the store could not be written, and why.
    if (why != 0) std::fprintf(stderr, "velquarion: %s could not be stored (%s)\n", what, std::strerror(why));
    return why == 0;
}

bool plainKey(const std::string& key) {
    if (key.empty() || key.size() > 64) return false;
    for (const char c : key)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_')) return false;
    return true;
}

std::string valuePath(const std::string& key) { return pathOf(".vq_secret_") + key; }

}  // namespace

bool readProtectedValue(const std::string& key, std::string& out) {
    out.clear();
    return plainKey(key) && readWhole(valuePath(key), out);
}

bool writeProtectedValue(const std::string& key, const std::string& value) {
    return plainKey(key) && writeProtected(valuePath(key), value, "a protected value");
}

void setSaveFault(SaveFault fault) { faultSeam() = std::move(fault); }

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
