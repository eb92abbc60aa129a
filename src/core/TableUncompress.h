#pragma once
// Reads the table archive "nvst3ARA.chm" (a zip file found through the engine's search paths) into
// the game state's store of coded texts, one text per entry under the entry's name. Short-lived:
// the boot makes one, unpacks, and deletes it.

#include <string>

class TableUncompress {
public:
    static constexpr const char* kArchiveName = "nvst3ARA.chm";

    TableUncompress();
    ~TableUncompress();
    TableUncompress(const TableUncompress&) = delete;
    TableUncompress& operator=(const TableUncompress&) = delete;

    // Creates one folder with mode 0700; true when it was created or already is a folder.
    bool createDirectory(const char* path);
    // Reads the archive found by name into the store; true when every entry was read. Folder entries
    // are created below `folder` (the writable folder). Texts stored before a failure stay stored.
    bool uncompressForTableData(const char* folder);
    // The same for an archive at a given full path.
    bool uncompressArchive(const std::string& fullPath, const char* folder);

private:
    std::string m_strBaseFolder;
};
