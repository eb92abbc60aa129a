// The profile-photo loader: one download at a time, in the order asked, and its failure paths.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Sprite.h"
#include "social/ProfilePhotoLoader.h"
#include "social/SocialKit.h"

namespace {

using socialkit::PhotoServerTest;

// Drives a ProfilePhotoLoader against the local photo server and steps engine frames until its
// counts settle. Two records are compared: the widths that record() collects show which photos
// were placed and in what order, and the server's request count shows what was really fetched.
// Each test owns its loader, while the widths live in the fixture, so a late callback still has
// somewhere to write.
class PhotoLoader : public PhotoServerTest {
protected:
    // A placement that records the photo's width (the n-th photo is 4 + n pixels wide).
    ProfilePhotoLoader::Place record() {
        return [this](engine::Sprite* photo) {
            placed.push_back(static_cast<int>(photo->getContentSize().width));
        };
    }
    bool idle(const ProfilePhotoLoader& loader) {
        // One download in flight with nothing waiting is not idle, so both counts are needed.
        // False means the frame limit ran out first.
        return stepUntil([&] { return loader.getImageRequestCount() == 0 && loader.getWaitingCount() == 0; });
    }
    std::vector<int> placed;
};

}  // namespace

TEST_F(PhotoLoader, PhotosComeOneAtATimeInTheOrderAsked) {
    ProfilePhotoLoader loader;
    for (int n = 1; n <= 3; ++n)
        ASSERT_TRUE(loader.getProfileImageAtUrl(nullptr, url("/p" + std::to_string(n) + ".png"), record()));
    // No frame has been stepped yet: the first request went out inside its own call, and the other
    // two queued behind it.
    EXPECT_EQ(loader.getImageRequestCount(), 1);
    EXPECT_EQ(loader.getWaitingCount(), 2u);
    int most = 0;
    ASSERT_TRUE(stepUntil([&] {
        // Sampled once before the first frame and again after each one, so an overlap between
        // downloads would show as 2.
        most = std::max(most, loader.getImageRequestCount());
        return placed.size() == 3;
    }));
    EXPECT_EQ(most, 1);
    EXPECT_EQ(placed, (std::vector<int>{5, 6, 7}));
    EXPECT_TRUE(idle(loader));
}

TEST_F(PhotoLoader, FailedAndUndecodableRepliesDrawNothingAndTheQueueGoesOn) {
    ProfilePhotoLoader loader;
    ASSERT_TRUE(loader.getProfileImageAtUrl(nullptr, url("/missing.png"), record()));
    // This reply has a picture's content type but a body that does not decode, so it fails later
    // than the 404 before it. Only p2.png, 4 + 2 = 6 pixels wide, is placed.
    ASSERT_TRUE(loader.getProfileImageAtUrl(nullptr, url("/broken.png"), record()));
    ASSERT_TRUE(loader.getProfileImageAtUrl(nullptr, url("/p2.png"), record()));
    ASSERT_TRUE(idle(loader));
    EXPECT_EQ(placed, (std::vector<int>{6}));
    EXPECT_EQ(photos.requestCount(), 3u);
}

TEST_F(PhotoLoader, EmptyAndOverlongAddressesAreNotRequested) {
    ProfilePhotoLoader loader;
    EXPECT_FALSE(loader.getProfileImageAtUrl(nullptr, "", record()));
    std::string longUrl = url("/p1.png?");
    // The padding goes into the query, so the path still names p1.png. One character over the
    // limit is refused; the cut to exactly kMaxUrlLength below is accepted.
    longUrl.resize(ProfilePhotoLoader::kMaxUrlLength + 1, 'x');
    EXPECT_FALSE(loader.getProfileImageAtUrl(nullptr, longUrl, record()));
    EXPECT_EQ(loader.getImageRequestCount(), 0);
    EXPECT_EQ(loader.getWaitingCount(), 0u);
    std::string longest = longUrl.substr(0, ProfilePhotoLoader::kMaxUrlLength);
    EXPECT_TRUE(loader.getProfileImageAtUrl(nullptr, longest, record()));
    ASSERT_TRUE(idle(loader));
    EXPECT_EQ(photos.requestCount(), 1u);
}

TEST_F(PhotoLoader, ADropKeepsTheRequestInFlightAndNeverCountsBelowZero) {
    ProfilePhotoLoader loader;
    engine::Sprite* holder = engine::Sprite::create("Images/lobby_ui/friend/friend_icon_default.png");
    ASSERT_NE(holder, nullptr);
    // The holder has no parent to keep it alive and the callback captures a bare pointer, so the
    // test holds its own reference until the photo has been checked.
    holder->retain();
    ASSERT_TRUE(loader.getProfileImageAtUrl(holder, url("/p1.png"), [holder](engine::Sprite* photo) {
        ProfilePhotoLoader::stretchInto(holder, photo);
    }));
    ASSERT_TRUE(loader.getProfileImageAtUrl(nullptr, url("/p2.png"), record()));
    ASSERT_TRUE(loader.getProfileImageAtUrl(nullptr, url("/p3.png"), record()));
    loader.initHttpRequest();
    EXPECT_EQ(loader.getWaitingCount(), 0u);
    EXPECT_EQ(loader.getImageRequestCount(), 1);
    // Idle means exactly zero: a count driven to -1 by the completion of p1 would never match and
    // would run into the frame limit.
    ASSERT_TRUE(idle(loader));
    EXPECT_EQ(loader.getImageRequestCount(), 0);
    EXPECT_TRUE(placed.empty());
    EXPECT_EQ(photos.requestCount(), 1u);
    // The holder (off any screen) still got its photo, stretched over it behind its own picture.
    ASSERT_EQ(holder->getChildrenCount(), 1u);
    engine::Node* photo = holder->getChildren().front();
    EXPECT_EQ(photo->getZOrder(), -1);
    // p1.png is 5 pixels wide and the holder 96, so the scale is 19.2.
    EXPECT_FLOAT_EQ(photo->getScaleX(), 96.f / 5.f);
    holder->release();

    // A later request goes out at once.
    ASSERT_TRUE(loader.getProfileImageAtUrl(nullptr, url("/p4.png"), record()));
    EXPECT_EQ(loader.getImageRequestCount(), 1);
    ASSERT_TRUE(idle(loader));
    EXPECT_EQ(placed, (std::vector<int>{8}));
}

TEST_F(PhotoLoader, ACompletionAfterTheLoaderIsGonePlacesNothing) {
    auto loader = std::make_unique<ProfilePhotoLoader>();
    ASSERT_TRUE(loader->getProfileImageAtUrl(nullptr, url("/p1.png"), record()));
    ASSERT_TRUE(loader->getProfileImageAtUrl(nullptr, url("/p2.png"), record()));
    loader.reset();
    ASSERT_TRUE(stepUntil([&] { return photos.requestCount() == 1; }));
    // The condition is never true, so all 60 frames run, and the result is ignored on purpose.
    stepUntil([] { return false; }, 60);  // room for the completion to land
    EXPECT_TRUE(placed.empty());
    // Still one request: p2 was waiting in the loader's queue and went away with it.
    EXPECT_EQ(photos.requestCount(), 1u);
}
