// The in-game scene over arenas far beyond the shipped ones: the parallax
// background stays a bounded amount of work whatever the world's size, the
// view or the zoom, and arena-sized scores never wrap in the HUD.

#include <climits>
#include <cmath>

#include "GameplayFixture.h"
#include "PartitionNode.h"
#include "Sprite.h"
#include "gameplay/GameWorldLayer.h"
#include "gameplay/HudController.h"

namespace {

class HostileArenaSceneTest : public GameplayFixture {
protected:
    // Sprites of every particle layer of the background, layer by layer.
    static std::vector<size_t> particleCounts(cocos2d::Node* root)
    {
        std::vector<size_t> counts;
        for (cocos2d::Node* child : root->getChildren()) {
            if (!dynamic_cast<GameWorldLayer*>(child))
                continue;
            size_t n = 0;
            for (cocos2d::Node* partition : child->getChildren())
                n += partition->getChildrenCount();
            counts.push_back(n);
        }
        return counts;
    }

    // The tiled layers of the background.
    static std::vector<cocos2d::SpriteExt*> tiledLayers(cocos2d::Node* root)
    {
        std::vector<cocos2d::SpriteExt*> layers;
        for (cocos2d::Node* child : root->getChildren())
            if (auto* sprite = dynamic_cast<cocos2d::SpriteExt*>(child))
                layers.push_back(sprite);
        return layers;
    }
};

TEST_F(HostileArenaSceneTest, TheBackgroundStaysBoundedWhateverTheWorldViewOrZoom)
{
    struct Case {
        const char* what;
        float halfWorld;  // the walls' bounds reach this far on both axes
        float viewHeight; // of the arena's camera
        int environment;
    };
    const Case cases[] = {
        {"a world ten times the largest shipped one", 4100.0f, 48.0f, 0},
        {"and the smallest view", 4100.0f, 10.0f, 1},
        {"a far-flung point and a speck of a view", 30000.0f, 0.01f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Arena* arena = makeArena();
        arena->boundsMin = cocos2d::Vec2(-c.halfWorld, -c.halfWorld);
        arena->boundsMax = cocos2d::Vec2(c.halfWorld, c.halfWorld);
        arena->cameraParams.viewHeight = c.viewHeight;
        arena->environment = c.environment;
        TessivarScene* scene = startRun(arena);
        cocos2d::Node* root = scene->getBackgroundRoot();
        ASSERT_NE(root, nullptr);
        const std::vector<size_t> counts = particleCounts(root);
        EXPECT_EQ(counts.size(), 3u);
        for (size_t n : counts)
            EXPECT_LE(n, 2400u);
        // A zoom out to almost nothing (a script can ask for it) repeats no
        // tile more than 32 times across the screen.
        for (float zoom : {1e-6f, 1e-9f}) {
            scene->getWorldLayer()->setViewPositionAndZoom(0.0f, 0.0f, zoom);
            for (cocos2d::SpriteExt* tiles : tiledLayers(root)) {
                EXPECT_LE(tiles->getUVRect().size.width, 32.0f + 1e-3f);
                EXPECT_LE(tiles->getUVRect().size.height, 32.0f + 1e-3f);
                EXPECT_TRUE(std::isfinite(tiles->getUVRect().origin.x));
            }
            advance(2);
        }
    }
}

// The shipped look is kept: a small arena's particle layers and tiles come
// out as they always did.
TEST_F(HostileArenaSceneTest, AnOrdinaryArenaKeepsItsBackground)
{
    Arena* arena = makeArena();
    TessivarScene* scene = startRun(arena);
    const cocos2d::Size view = scene->getWorldLayer()->getViewSize();
    const cocos2d::Size halo = view * 1.7f;
    const std::vector<size_t> counts = particleCounts(scene->getBackgroundRoot());
    ASSERT_EQ(counts.size(), 3u);
    // Set 0's particle layers: area factors 0.45, 0.75, 1.0 and densities 4, 5, 8 over a world of 60 x 60.
    const float factors[] = {0.45f, 0.75f, 1.0f};
    const int densities[] = {4, 5, 8};
    for (int i = 0; i < 3; ++i) {
        const float w = 60.0f * factors[i] + halo.width, h = 60.0f * factors[i] + halo.height;
        EXPECT_NEAR(static_cast<double>(counts[i]), std::floor(w * h / (view.width * view.height) * densities[i]), 1.0);
    }
    scene->getWorldLayer()->setViewPositionAndZoom(0.0f, 0.0f, 0.55f);
    for (cocos2d::SpriteExt* tiles : tiledLayers(scene->getBackgroundRoot())) {
        EXPECT_GT(tiles->getUVRect().size.width, view.width / 60.0f);
        EXPECT_LT(tiles->getUVRect().size.width, 32.0f);
    }
}

// Points arriving while the score bumps wait in the HUD; arena bonuses at
// the top of the range make them hold there, never wrap negative.
TEST_F(HostileArenaSceneTest, WaitingPointsHoldAtTheTop)
{
    TessivarScene* scene = startRun(makeArena());
    ASSERT_GE(runUntilState(scene, GameState::PLAYING), 0);
    HudController* hud = scene->getDirector().getHud();
    ASSERT_NE(hud, nullptr);
    hud->onScore(10, 10, nullptr); // a bump starts
    advance(1, 0.01f);
    hud->onScore(LONG_MAX, LONG_MAX, nullptr);
    hud->onScore(LONG_MAX, LONG_MAX, nullptr);
    EXPECT_EQ(hud->getPendingPoints(), INT_MAX);
    advance(120);
}

} // namespace
