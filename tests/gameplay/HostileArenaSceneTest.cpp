// The in-game scene over arenas far beyond the shipped ones: the parallax
// background stays a bounded amount of work whatever the world's size, the
// view or the zoom, and arena-sized scores never wrap in the HUD.

#include <climits>
#include <cmath>

#include <box2d/box2d.h>

#include "../scripting/HostileArenas.h"
#include "GameplayFixture.h"
#include "PartitionNode.h"
#include "Sprite.h"
#include "gameplay/GameWorldLayer.h"
#include "gameplay/HudController.h"
#include "objects/ArenaObject.h"
#include "world/ArenaLoader.h"
#include "world/WallGeometry.h"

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

// ---- walls built by area ----

// Box2D looks through the contacts of a pair's body each time its broad
// phase finds a pair: a long wall is built of bodies of a few squares of
// the arena each, so no wall body gathers a list that makes every pair
// dear, and where walls meet at one spot (as many as the limits let be) the
// start pairs up only what lies there. Counted through the real loader and
// scene.
TEST_F(HostileArenaSceneTest, WallBodiesHoldOnlyTheWallNearThem)
{
    const struct {
        const char* kind;
        size_t fewestBodies; // the wall's bodies, at least
    } cases[] = {
        {"ring", 12}, // two loops of 1,500 edges, around 1,900 units long
        {"pin", 2},   // 400 edges through the player's spot
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        ArenaLoader::registerObjectParsers();
        auto* arena = new Arena(nullptr);
        arena->autorelease();
        std::string error;
        ASSERT_TRUE(ArenaLoader::parseDocument(hostilearenas::wallDocument(c.kind), *arena, &error)) << error;
        TessivarScene* scene = startRun(arena);
        b2World* world = scene->getDirector().getWorld();
        ASSERT_NE(world, nullptr);
        size_t bodies = 0, mostFixtures = 0, longestList = 0, fixtures = 0;
        for (b2Body* body = world->GetBodyList(); body; body = body->GetNext()) {
            if (!dynamic_cast<ArenaObject*>(gameObjectOfBody(body)))
                continue;
            ++bodies;
            size_t own = 0, contacts = 0;
            for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
                ++own;
            for (b2ContactEdge* e = body->GetContactList(); e; e = e->next)
                ++contacts;
            fixtures += own;
            mostFixtures = std::max(mostFixtures, own);
            longestList = std::max(longestList, contacts);
        }
        EXPECT_GE(bodies, c.fewestBodies);
        EXPECT_GE(fixtures, 400u);
        EXPECT_LE(mostFixtures, kMaxWallFixturesPerBody);
        EXPECT_LE(longestList, kMaxWallFixturesPerBody);
        // Every contact the start made is one of a body that moves, and at
        // most one for each wall piece over the player's spot.
        EXPECT_LE(static_cast<size_t>(world->GetContactCount()), 400u + 20u);
        runScene(cocos2d::Scene::create());
    }
}

} // namespace
