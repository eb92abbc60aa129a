#pragma once
// Files: search paths (the writable path first, then the asset root), reads and writes, and the one
// checked path helper that every path from outside goes through.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class FileUtils {
public:
    static FileUtils* getInstance();

    // Where the game may write (created with mode 0700 when missing); ends with '/'.
    const std::string& getWritablePath() const { return writablePath_; }
    void setWritablePath(const std::string& dir);
    // The folder of the app's assets; ends with '/'.
    const std::string& getAssetRoot() const { return assetRoot_; }
    void setAssetRoot(const std::string& dir);
    // Extra folders searched after the writable path and before the asset root, relative to it.
    void addSearchPath(const std::string& dir);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }

    // An absolute path is returned as it is when it lies in the writable folder, the asset root or a
    // search path; a relative one is looked up in the search paths. When the file is nowhere, the
    // asset-root path is returned (which does not exist). Empty (as for a missing file) for a name
    // with a ".." segment or an absolute one elsewhere; every loader reads through here.
    std::string fullPathForFilename(const std::string& filename) const;
    bool isFileExist(const std::string& filename) const;
    // Empty when missing or unreadable; `ok` tells an empty file from a missing one.
    std::vector<uint8_t> getFileData(const std::string& filename, bool* ok = nullptr) const;
    std::string getStringFromFile(const std::string& filename) const;
    // Writes through a temporary file renamed into place; false on any failure. With `durable`, the
    // temporary file reaches the disk before the rename.
    bool writeFile(const std::string& fullPath, const void* data, size_t size, bool durable = false) const;
    bool writeStringToFile(const std::string& fullPath, const std::string& text) const {
        return writeFile(fullPath, text.data(), text.size());
    }
    bool removeFile(const std::string& fullPath) const;
    // Creates the folder and its missing parents with mode 0700; true when it exists afterwards.
    bool createDirectory(const std::string& fullPath) const;
    bool isDirectoryExist(const std::string& fullPath) const;

    // The checked path helper. A relative path of plain segments: no absolute path, no empty,
    // "." or ".." segment, no backslash, no NUL. With `plainName`, no separator at all.
    static bool isSafeRelativePath(const std::string& path, bool plainName = false);
    // `base` joined with a checked relative path; empty when the path is refused.
    static std::string joinChecked(const std::string& base, const std::string& relative,
                                   bool plainName = false);

private:
    FileUtils();
    bool isUnderKnownFolder(const std::string& absolutePath) const;
    std::string writablePath_;
    std::string assetRoot_;
    std::vector<std::string> searchPaths_;
};

}  // namespace engine
