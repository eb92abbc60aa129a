#pragma once
// Shared set-up of the social tests: the widgets' pictures and texts, a plain HTTP server for
// profile photos (numbered PNGs, a broken body, a missing file) and frame stepping until a
// condition holds.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "support/EngineHarness.h"
#include "support/ImageFiles.h"
#include "support/LoopbackServer.h"
#include "ui/WidgetKit.h"

namespace socialkit {

class PhotoServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(uikit::installManifest(h));
        uikit::putCommonRows();
        photos.get("/p(\\d+).png", [](const httplib::Request& req, httplib::Response& res) {
            const int n = std::stoi(req.matches[1]);
            const std::vector<uint8_t> png = vqtest::makePng(4 + n, 4 + n);
            res.set_content(std::string(png.begin(), png.end()), "image/png");
        });
        photos.get("/missing.png", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
        photos.get("/broken.png", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("not a picture at all", "image/png");
        });
        ASSERT_TRUE(photos.start());
    }
    std::string url(const std::string& path) const { return photos.url(path); }
    bool stepUntil(const std::function<bool()>& done, int maxFrames = 1500) {
        for (int i = 0; i < maxFrames && !done(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            h.step();
        }
        return done();
    }

    vqtest::EngineHarness h;
    vqtest::LoopbackServer photos;
};

}  // namespace socialkit
