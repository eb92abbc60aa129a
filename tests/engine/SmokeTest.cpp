/*
 * Checks that a scene given to runWithScene() becomes the running one only in the next mainLoop()
 * call.
 */
#include <gtest/gtest.h>

#include "engine/Director.h"
#include "engine/Layer.h"

TEST(Smoke, FirstSceneRunsOnTheNextFrame) {
    auto* d = engine::Director::getInstance();
    d->runWithScene(engine::Scene::create());
    EXPECT_EQ(d->getRunningScene(), nullptr);
    d->mainLoop(1.f / 60);
    ASSERT_NE(d->getRunningScene(), nullptr);
    EXPECT_TRUE(d->getRunningScene()->isRunning());
}
