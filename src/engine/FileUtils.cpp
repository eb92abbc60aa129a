/*
 * Turns file names into paths inside a few known folders, and reads, writes and creates files and
 * folders on disk. Reads go through fullPathForFilename, which tries the writable folder, then the
 * search paths in the order added, then the asset root, so a file in the writable folder overrides
 * a bundled one of the same name. Writes, removals and folder creation take full paths as given;
 * joinChecked builds one from a relative name that needs checking.
 */
#include "engine/FileUtils.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/Lifetime.h"

namespace engine {

namespace {
std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir.push_back('/');
    return dir;
}

// True when a '/'-separated segment of `path` is "..".
bool hasParentSegment(const std::string& path) {
    // Whole segments are compared, so "a..b" passes and "a/.." is caught.
    for (size_t start = 0; start <= path.size();) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (end - start == 2 && path.compare(start, 2, "..") == 0) return true;
        start = end + 1;
    }
    return false;
}

// `path` made absolute against the working folder, without "." segments or doubled separators.
std::string normalAbsolute(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::absolute(path, ec);
    // Normalising works on the text, so the path need not exist. An empty result means it couldn't
    // be made absolute.
    return ec ? std::string() : p.lexically_normal().string();
}

bool regularFileExists(const std::string& path) {
    struct stat st {};
    // Folders count as absent, so one can't hide a file of the same name in a later search folder.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
}  // namespace

FileUtils* FileUtils::getInstance() {
    static FileUtils* instance = nullptr;
    return engine::lifetime::single(instance, [] { return new FileUtils(); });
}

FileUtils::FileUtils() {
    const char* home = std::getenv("HOME");
    // An unset or empty HOME falls back to /tmp. Only the path is set here; setWritablePath also
    // creates the folder.
    writablePath_ = withSlash(std::string(home && *home ? home : "/tmp") + "/.velquarion");
    assetRoot_ = "assets/";
}

void FileUtils::setWritablePath(const std::string& dir) {
    writablePath_ = withSlash(dir);
    createDirectory(writablePath_);
}

void FileUtils::setAssetRoot(const std::string& dir) { assetRoot_ = withSlash(dir); }

void FileUtils::addSearchPath(const std::string& dir) { searchPaths_.push_back(withSlash(dir)); }

bool FileUtils::isUnderKnownFolder(const std::string& absolutePath) const {
    const std::string path = normalAbsolute(absolutePath);
    if (path.empty()) return false;
    const auto under = [&path](const std::string& dir) {
        // The trailing slash keeps "/data/app2" from matching "/data/app". A root of one character
        // or none is "/" or an unresolved folder, and neither counts as known.
        const std::string root = withSlash(normalAbsolute(dir));
        return root.size() > 1 && path.compare(0, root.size(), root) == 0;
    };
    if (under(writablePath_) || under(assetRoot_)) return true;
    for (const std::string& dir : searchPaths_)
        if (under(dir.front() == '/' ? dir : assetRoot_ + dir)) return true;
    return false;
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    // Names from tables, servers and packages reach the loaders: none may climb out of the folders.
    if (filename.empty() || filename.find('\0') != std::string::npos || hasParentSegment(filename)) return {};
    // An absolute name is not searched for: it comes back unchanged if it lies in a known folder,
    // whether or not the file exists.
    if (filename.front() == '/') return isUnderKnownFolder(filename) ? filename : std::string();
    const std::string inWritable = writablePath_ + filename;
    if (regularFileExists(inWritable)) return inWritable;
    for (const std::string& dir : searchPaths_) {
        // A search path that isn't absolute is joined to the asset root at lookup time, so
        // changing the root moves it too.
        const std::string p = (dir.front() == '/' ? dir : assetRoot_ + dir) + filename;
        if (regularFileExists(p)) return p;
    }
    // The last candidate is returned unchecked, so a non-empty result doesn't prove that the file
    // exists.
    return assetRoot_ + filename;
}

bool FileUtils::isFileExist(const std::string& filename) const {
    return !filename.empty() && regularFileExists(fullPathForFilename(filename));
}

std::vector<uint8_t> FileUtils::getFileData(const std::string& filename, bool* ok) const {
    // Cleared up front so that each early return reports failure. An empty file and a failed read
    // both give an empty vector; only ok tells them apart.
    if (ok) *ok = false;
    const std::string path = fullPathForFilename(filename);
    if (path.empty() || !regularFileExists(path)) return {};
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return {};
    if (ok) *ok = true;
    return data;
}

std::string FileUtils::getStringFromFile(const std::string& filename) const {
    const std::vector<uint8_t> d = getFileData(filename);
    return std::string(d.begin(), d.end());
}

bool FileUtils::writeFile(const std::string& fullPath, const void* data, size_t size, bool durable) const {
    if (fullPath.empty()) return false;
    // A name of its own per write: worker threads may write files at the same time.
    static std::atomic<unsigned> counter{0};
    // Writing beside the target and renaming over it lets readers see either the old file or the
    // complete new one. The temporary file shares the target's folder because rename can't cross
    // file systems.
    const std::string tmp = fullPath + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return false;
    // With size 0 data isn't read, so it may be null. The three results are kept separately so
    // that the stream is closed even after a failed write.
    const bool written = size == 0 || std::fwrite(data, 1, size, f) == size;
    // fflush hands the buffered bytes to the system before fsync asks for them to reach the disk.
    const bool flushed = std::fflush(f) == 0 && (!durable || ::fsync(::fileno(f)) == 0);
    const bool closed = std::fclose(f) == 0;
    if (!written || !flushed || !closed || std::rename(tmp.c_str(), fullPath.c_str()) != 0) {
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

bool FileUtils::removeFile(const std::string& fullPath) const {
    return !fullPath.empty() && std::remove(fullPath.c_str()) == 0;
}

bool FileUtils::isDirectoryExist(const std::string& fullPath) const {
    struct stat st {};
    return ::stat(fullPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileUtils::createDirectory(const std::string& fullPath) const {
    if (fullPath.empty()) return false;
    if (isDirectoryExist(fullPath)) return true;
    // Parents first; mode 0700, the process umask is left alone.
    for (size_t pos = 1; pos <= fullPath.size(); ++pos) {
        if (pos != fullPath.size() && fullPath[pos] != '/') continue;
        // For "/a/b" the parts are "/a" and then "/a/b"; starting at 1 skips the empty part before
        // the leading slash.
        const std::string part = fullPath.substr(0, pos);
        if (part.empty() || isDirectoryExist(part)) continue;
        // EEXIST is accepted because another thread or process may create the folder after the
        // check above. The final check catches a plain file under that name.
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return isDirectoryExist(fullPath);
}

bool FileUtils::isSafeRelativePath(const std::string& path, bool plainName) {
    if (path.empty() || path.front() == '/') return false;
    if (path.find('\0') != std::string::npos || path.find('\\') != std::string::npos) return false;
    if (plainName && path.find('/') != std::string::npos) return false;
    size_t start = 0;
    // Running up to start == size gives a trailing slash its own empty segment, so "a/" is refused
    // just like "a//b".
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string seg = path.substr(start, end - start);
        if (seg.empty() || seg == "." || seg == "..") return false;
        start = end + 1;
    }
    return true;
}

std::string FileUtils::joinChecked(const std::string& base, const std::string& relative, bool plainName) {
    // The empty string for a refused name is itself rejected by writeFile, removeFile and
    // createDirectory. Only relative is checked, not base.
    if (!isSafeRelativePath(relative, plainName)) return {};
    return withSlash(base) + relative;
}

}  // namespace engine
