#pragma once
// The saved login (user id, password, login type) between runs. On the phone it lives in the
// platform's protected credential storage; the desktop stand-in is a file in the writable folder
// readable by the user alone (mode 0600). The legacy plain file "librg.mdll" of earlier versions is
// read when the protected storage holds nothing, and is never written with credentials. Main
// thread only; the password is never logged.

#include <functional>
#include <string>

namespace platform {

struct SavedLogin {
    std::string userId;
    std::string password;
    int loginType = 0;
    // Which of the three values the stored text held.
    bool hasUserId = false;
    bool hasPassword = false;
    bool hasType = false;
};

inline constexpr const char* kLegacyLoginFile = "librg.mdll";
inline constexpr const char* kProtectedLoginFile = ".vq_credentials";

// Reads the saved login; false when neither store holds one (a store of length 0 holds none).
bool readSavedLogin(SavedLogin& out);
// Stores the saved login in the protected store: a whole new file replaces the old one, or the old
// one stays as it was (false, and one line on standard error that names no value).
bool writeSavedLogin(const std::string& userId, const std::string& password, int loginType);
// Empties both stores; the legacy file, when present, is left in place with length 0.
void clearSavedLogin();
// The three values joined by commas, split again (empty fields skipped), as both stores hold them.
std::string joinLoginFields(const std::string& userId, const std::string& password, int loginType);
SavedLogin splitLoginFields(const std::string& text);

// Other secrets of the protected storage (the messenger's "access_token" and "refresh_token"),
// each apart from the saved login's text. A key is a plain name of letters and '_'; another key
// reads as nothing and is never stored. Values are never logged.
bool readProtectedValue(const std::string& key, std::string& out);
bool writeProtectedValue(const std::string& key, const std::string& value);

// Seam for tests (file modes do not make a write fail for root): a fault answers true to make that
// step of storing fail as a full or broken disk would. Null removes it.
enum class SaveStep { Write, Flush, Rename };
using SaveFault = std::function<bool(SaveStep step)>;
void setSaveFault(SaveFault fault);

}  // namespace platform
