#pragma once
// Turns a file name into the path handed to the engine's loaders, relative to a default folder
// (empty for the whole run, so names pass through as they are). The sound manager uses it.

#include <string>

class xFileIO {
public:
    static xFileIO* getInstance();
    virtual ~xFileIO();

    // The path of `fileName` relative to the default folder; empty when the name is null or not a
    // plain relative path (names come from tables).
    std::string AddDefaultPath(const char* fileName);

    char m_szDefaultPath[256];

private:
    xFileIO();
};
