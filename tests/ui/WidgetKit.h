#pragma once
// Shared set-up of the widget tests: the project's asset manifest in the harness's asset folder
// (so every picture the widgets name stands in as a placeholder), and table rows put straight into
// TableMgr's maps (rows live for the process, as the table loader's do).

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "core/TableMgr.h"
#include "engine/AudioEngine.h"
#include "engine/Node.h"
#include "support/AssetFixtures.h"
#include "support/EngineHarness.h"

namespace uikit {

inline std::string projectManifest() {
    std::ifstream in(std::string(VQ_SOURCE_DIR) + "/assets/manifest.tsv");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The project's manifest plus `extra` lines.
inline bool installManifest(const vqtest::EngineHarness& h, const std::string& extra = {}) {
    return vqtest::writeManifest(h, projectManifest() + extra);
}

// A zeroed row under `key` (the row already there is reused, so none is lost).
template <class T>
T* putRow(std::map<int, T*>& map, int key) {
    T*& row = map[key];
    if (row)
        *row = T();
    else
        row = new T();
    return row;
}

template <size_t N>
void setText(char (&field)[N], const char* text) {
    std::snprintf(field, N, "%s", text);
}

inline void putString(int id, const char* text) {
    TB_STRINGS* row = putRow(TableMgr::getInstance()->m_mapStrings, id);
    row->nID = id;
    setText(row->szKorean, text);
    setText(row->szJapanese, text);
}

inline void putSound(int id, const char* path) {
    TB_SND* row = putRow(TableMgr::getInstance()->m_mapSnd, id);
    row->nID = id;
    setText(row->szPath, path);
}

// The captions, the font name and the popup's sounds.
inline void putCommonRows() {
    putString(1, "OK");
    putString(2, "Cancel");
    putString(41, "Notice");
    putString(1000, "TestFont");
    putSound(20, "sound/fx_20.ogg");
    putSound(77, "sound/fx_77.ogg");
}

inline int countCalls(const char* what, const std::string& path = {}) {
    int n = 0;
    for (const auto& c : engine::AudioEngine::getInstance()->calls())
        if (c.what == what && (path.empty() || c.path == path)) ++n;
    return n;
}

inline engine::Point worldOf(const engine::Node* node, engine::Point local = {}) {
    return node->convertToWorldSpace(local);
}

}  // namespace uikit
