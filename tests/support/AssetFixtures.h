#pragma once
// Assets for engine tests: fixture folders copied into the harness's asset root, files and the
// manifest written there.

#include <initializer_list>
#include <string>

#include "support/EngineHarness.h"

namespace vqtest {

// Copies tests/fixtures/<fixtureDir> to <asset root>/<assetDir> (made as needed).
bool installFixtures(const EngineHarness& h, const std::string& fixtureDir, const std::string& assetDir);
// Writes `bytes` to <asset root>/<relativePath>, making its folders.
bool writeAsset(const EngineHarness& h, const std::string& relativePath, const std::string& bytes);
// Replaces the asset manifest with `text`.
bool writeManifest(const EngineHarness& h, const std::string& text);
// Manifest `text` without the entries of the named assets, as an install that lacks them.
std::string manifestWithout(std::string text, std::initializer_list<const char*> names);

}  // namespace vqtest
