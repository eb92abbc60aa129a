#include "core/xFileIO.h"

#include <cstring>

#include "engine/FileUtils.h"
#include "engine/Lifetime.h"

xFileIO* xFileIO::getInstance() {
    static xFileIO* instance = nullptr;
    return engine::lifetime::single(instance, [] { return new xFileIO(); });
}

xFileIO::xFileIO() { m_szDefaultPath[0] = '\0'; }

xFileIO::~xFileIO() = default;

std::string xFileIO::AddDefaultPath(const char* fileName) {
    if (!fileName || !engine::FileUtils::isSafeRelativePath(fileName)) return {};
    // Relative to the default folder as a file: the name joins the folder part of that path.
    const std::string base(m_szDefaultPath, strnlen(m_szDefaultPath, sizeof m_szDefaultPath));
    const size_t slash = base.rfind('/');
    if (slash == std::string::npos) return fileName;
    return base.substr(0, slash + 1) + fileName;
}
