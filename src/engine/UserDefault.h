#pragma once
// The settings store: typed values by key, kept in "UserDefault.xml" in the writable path. Every set
// writes the file (through a temporary file renamed into place). A missing or corrupt file reads as
// empty; once the file is removed, only keys set afterwards exist.

#include <map>
#include <string>

namespace engine {

class UserDefault {
public:
    static UserDefault* getInstance();

    bool getBoolForKey(const char* key, bool defaultValue = false);
    int getIntegerForKey(const char* key, int defaultValue = 0);
    float getFloatForKey(const char* key, float defaultValue = 0.f);
    double getDoubleForKey(const char* key, double defaultValue = 0.0);
    std::string getStringForKey(const char* key, const std::string& defaultValue = "");
    bool hasKey(const char* key);

    void setBoolForKey(const char* key, bool value);
    void setIntegerForKey(const char* key, int value);
    void setFloatForKey(const char* key, float value);
    void setDoubleForKey(const char* key, double value);
    void setStringForKey(const char* key, const std::string& value);
    void deleteValueForKey(const char* key);
    // Writes the file now; false when it could not be written.
    bool flush();

    std::string getFilePath() const;

private:
    UserDefault() = default;
    // Reloads when the file changed or went away under us.
    void sync();
    const std::string* find(const char* key);
    void put(const char* key, const std::string& text);

    std::map<std::string, std::string> values_;
    bool loaded_ = false;
    long long stamp_ = -1;  // size and mtime of the file as last read or written
};

}  // namespace engine
