// One frame of a run drawn headless with the HUD on top: the score, the
// health pips, a toast and two border markers (a drone's and a zone's),
// saved as PNG and checked where the layout puts each part. Each part is
// also hidden once in a repeated frame (no time passes), which must change
// the pixels where it sits and nowhere else that is checked.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "GameplayFixture.h"
#include "Label.h"
#include "Renderer.h"
#include "gameplay/GameWorldLayer.h"
#include "gameplay/HealthBarLayer.h"
#include "gameplay/HudController.h"
#include "gameplay/Scoreboard.h"
#include "menu/BioNotificationManager.h"
#include "world/GameObjectManager.h"

using cocos2d::Color4B;
using cocos2d::Rect;
using cocos2d::Vec2;

namespace {

class HudRenderTest : public GameplayFixture {
protected:
    // The colours of a grid of points over `area` in the last frame.
    std::vector<Color4B> sample(const Rect& area)
    {
        std::vector<Color4B> colours;
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 4; ++j)
                colours.push_back(pixelAt(area.origin.x + area.size.width * (i + 0.5f) / 6.0f,
                                          area.origin.y + area.size.height * (j + 0.5f) / 4.0f));
        return colours;
    }
    static int differing(const std::vector<Color4B>& a, const std::vector<Color4B>& b)
    {
        int n = 0;
        for (size_t i = 0; i < a.size(); ++i)
            n += !colorNear(a[i], b[i], 12);
        return n;
    }
    // A run of an empty arena, in play.
    TessivarScene* startPlaying()
    {
        TessivarScene* scene = startRun(makeArena());
        EXPECT_GE(runUntilState(scene, GameState::PLAYING), 0);
        return scene;
    }
    // A probe of `type` at HUD point `at` of the current view.
    int spawnAt(TessivarScene* scene, int type, const Vec2& at)
    {
        const Vec2 world = scene->getWorldLayer()->getParentToNodeTransform().apply(at);
        ProbeObject::Spec spec = probeSpec(0, nullptr, world);
        spec.type = type;
        return spec.create(&scene->getDirector());
    }
};

TEST_F(HudRenderTest, ScorePipsToastAndMarkersAppearWhereTheLayoutPutsThem)
{
    TessivarScene* scene = startPlaying();
    GameDirector& run = scene->getDirector();
    HudController* hud = run.getHud();
    const float w = 320.0f, h = 180.0f;
    const float unit = std::hypot(w, h) * 0.005f;

    run.getScoreboard()->addScore(ScoreCategory::KILLS, 12345, nullptr);
    const int drone = spawnAt(scene, ObjectType::DRONE, Vec2(w + 120.0f, h * 0.5f));
    const int zone = spawnAt(scene, ObjectType::SPECIAL_ZONE, Vec2(w * 0.25f, h + 120.0f));
    BioNotificationManager* toasts = hud->getNotifications();
    for (int i = 0; i < 120 && toasts->getStateId() != BioNotificationStateId::Shown; ++i)
        advance(1);
    advance(40); // the bump is over, the markers have faded in
    ASSERT_EQ(toasts->getStateId(), BioNotificationStateId::Shown);
    ASSERT_NE(toasts->current, nullptr);
    cocos2d::Node* droneMarker = hud->getIndicatorNode(drone);
    cocos2d::Node* zoneMarker = hud->getIndicatorNode(zone);
    ASSERT_NE(droneMarker, nullptr);
    ASSERT_NE(zoneMarker, nullptr);

    advance(1, 0.0f);
    const std::string png = tempDir() + "/hud.png";
    ASSERT_TRUE(saveFrame(png));
    EXPECT_GT(std::filesystem::file_size(png), 1000u);

    // Where the layout puts them.
    cocos2d::Label* score = hud->getScoreLabel();
    EXPECT_EQ(score->getString(), "12345");
    const cocos2d::Size scoreSize = score->getContentSize();
    const Rect scoreBox(score->getPositionX() - scoreSize.width, score->getPositionY() - scoreSize.height,
                        scoreSize.width, scoreSize.height);
    EXPECT_NEAR(scoreBox.getMaxX(), w - unit, 0.01f) << "the score's right edge a unit in";
    EXPECT_GT(scoreBox.getMinX(), w / 2) << "in the right half";
    EXPECT_NEAR(scoreBox.getMaxY(), h + 0.15f * std::hypot(w, h) * 0.038f - unit, 0.01f);

    HealthBarLayer* bar = hud->getHealthBar();
    ASSERT_FALSE(bar->getPips().empty());
    const float pip = bar->getPips().front()->getContentSize().height;
    const Rect pipsBox(unit, h - unit - 1.1f * pip, pip * 1.4f, pip);

    BioNotification* toast = toasts->current;
    const cocos2d::Size toastSize = toast->node->getContentSize();
    const Vec2 toastAt = toast->node->getPosition();
    EXPECT_NEAR(toastAt.x, w / 2, 0.5f) << "centred at the bottom";
    EXPECT_NEAR(toastAt.y - toastSize.height / 2, 0.02f * h, 0.5f);
    const Rect toastBox(toastAt.x - toastSize.width * 0.4f, toastAt.y - toastSize.height * 0.3f,
                        toastSize.width * 0.8f, toastSize.height * 0.6f);

    // Their middles on the border: the inner half of each shows.
    EXPECT_FLOAT_EQ(droneMarker->getPositionX(), w) << "on the right edge";
    EXPECT_NEAR(droneMarker->getPositionY(), h / 2, 1.0f);
    EXPECT_FLOAT_EQ(zoneMarker->getPositionY(), h) << "on the top edge";
    const Vec2 droneAt = droneMarker->getPosition();
    const Vec2 zoneAt = zoneMarker->getPosition();
    const float side = h / 5.0f;
    const Rect droneBox(droneAt.x - side * 0.2f, droneAt.y - side * 0.2f, side * 0.2f, side * 0.4f);
    const Rect zoneBox(zoneAt.x - side * 0.2f, zoneAt.y - side * 0.2f, side * 0.4f, side * 0.2f);

    // The markers are tinted by kind.
    const Color4B red = pixelAt(droneAt.x - side * 0.1f, droneAt.y);
    EXPECT_GT(red.r, red.g + 40) << int(red.r) << "," << int(red.g) << "," << int(red.b);
    const Color4B green = pixelAt(zoneAt.x, zoneAt.y - side * 0.1f);
    EXPECT_GT(green.g, green.r + 40) << int(green.r) << "," << int(green.g) << "," << int(green.b);

    // Each part drawn where it stands: hiding it changes its own box and
    // leaves the others alone.
    struct Part {
        const char* name;
        cocos2d::Node* node;
        Rect box;
    };
    const std::vector<Part> parts = {
        {"score", score, scoreBox},
        {"pips", bar, pipsBox},
        {"toast", toast->node, toastBox},
        // (the HUD shows the indicator nodes every frame: hide the marker)
        {"drone marker", droneMarker->getChildByTag(HudController::kMarkerTag), droneBox},
        {"zone marker", zoneMarker->getChildByTag(HudController::kMarkerTag), zoneBox},
    };
    std::vector<std::vector<Color4B>> shown;
    for (const Part& part : parts)
        shown.push_back(sample(part.box));
    for (size_t i = 0; i < parts.size(); ++i) {
        SCOPED_TRACE(parts[i].name);
        parts[i].node->setVisible(false);
        advance(1, 0.0f);
        EXPECT_GE(differing(sample(parts[i].box), shown[i]), 3);
        for (size_t j = 0; j < parts.size(); ++j)
            if (j != i) {
                EXPECT_EQ(differing(sample(parts[j].box), shown[j]), 0) << parts[j].name;
            }
        parts[i].node->setVisible(true);
    }
}

// Markers sit with their middle on the border where their object's line
// leaves the screen. Where the half that shows would cover the health pips,
// the score or the pause button, the marker slides along its own edge by
// the least distance that clears it; markers may lie over one another.
TEST_F(HudRenderTest, MarkersSitOnTheBorderAndSlidePastTheHud)
{
    TessivarScene* scene = startPlaying();
    GameDirector& run = scene->getDirector();
    HudController* hud = run.getHud();
    const float w = 320.0f, h = 180.0f;
    const Vec2 centre(w / 2, h / 2);
    run.getScoreboard()->addScore(ScoreCategory::KILLS, 987654, nullptr);
    advance(40); // the score's bump is over

    cocos2d::Node* layer = hud->getLayer();
    auto boxOf = [layer](const cocos2d::Node* node) {
        const Rect own(Vec2::ZERO, node->getContentSize());
        return layer->getWorldToNodeTransform().apply(node->getNodeToWorldTransform().apply(own));
    };
    ASSERT_FALSE(hud->getHealthBar()->getPips().empty());
    Rect pips = boxOf(hud->getHealthBar()->getPips().front());
    for (HealthPointNode* pip : hud->getHealthBar()->getPips())
        pips.merge(boxOf(pip));
    const Rect score = boxOf(hud->getScoreLabel());
    cocos2d::Node* pauseButton = scene->getChildByTag(TessivarScene::kPauseButtonTag);
    ASSERT_NE(pauseButton, nullptr);
    const Rect pause = boxOf(pauseButton);
    const std::vector<std::pair<std::string, Rect>> hudParts = {{"the pips", pips}, {"the score", score},
                                                                {"the pause button", pause}};

    struct Case {
        const char* name;
        Vec2 leaves;     // where the object's line leaves the screen
        const Rect* part; // what the marker must slide past there, or none
    };
    const Rect* none = nullptr;
    const std::vector<Case> cases = {
        {"off the right edge", {w, h / 2}, none},
        {"off the top edge", {w * 0.45f, h}, none},
        {"off the bottom edge", {w * 0.6f, 0}, none},
        {"off the left edge", {0, h / 2}, none},
        {"beyond the bottom-right corner", {w, 3}, none},
        {"beyond the top-left corner, into the pips", {3, h}, &pips},
        {"off the top edge into the pips", {pips.getMidX(), h}, &pips},
        {"off the left edge into the pips", {0, pips.getMidY()}, &pips},
        {"off the left edge just below the pips", {0, pips.getMinY() - 4}, &pips},
        {"beyond the top-right corner, into the score", {w - 3, h}, &score},
        {"off the top edge into the score", {score.getMidX(), h}, &score},
        {"off the right edge into the score", {w, score.getMidY()}, &score},
        {"beyond the bottom-left corner, into the pause button", {0, 3}, &pause},
        {"off the bottom edge into the pause button", {pause.getMidX(), 0}, &pause},
        {"off the left edge into the pause button", {0, pause.getMidY()}, &pause},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int id = spawnAt(scene, ObjectType::DRONE, centre + (c.leaves - centre) * 1.6f);
        const int twin = spawnAt(scene, ObjectType::DRONE, centre + (c.leaves - centre) * 1.6f);
        advance(1);
        GameObject* object = run.getObjectManager()->getObject(id);
        int edge = -1;
        const Vec2 point = hud->computeEdgePoint(object->getPosition(), &edge);
        ASSERT_GE(edge, 0);
        cocos2d::Node* node = hud->getIndicatorNode(id);
        ASSERT_TRUE(node->isVisible());
        cocos2d::Node* marker = node->getChildByTag(HudController::kMarkerTag);
        const float half = 0.5f * marker->getContentSize().width * marker->getScale();
        const bool across = edge == 0 || edge == 2;

        // Where it should be along its edge: where it points, or past the
        // part by the shorter way that keeps its middle on the edge.
        float expected = across ? point.x : point.y;
        if (c.part) {
            const float low = (across ? c.part->getMinX() : c.part->getMinY()) - half;
            const float high = (across ? c.part->getMaxX() : c.part->getMaxY()) + half;
            const float length = across ? w : h;
            ASSERT_TRUE(expected > low && expected < high) << "the case aims into the part";
            const bool lowFits = low >= 0, highFits = high <= length;
            ASSERT_TRUE(lowFits || highFits);
            expected = !highFits || (lowFits && expected - low <= high - expected) ? low : high;
        }
        const Vec2 at = node->getPosition();
        EXPECT_NEAR(across ? at.x : at.y, expected, 0.05f);
        EXPECT_NEAR(across ? at.y : at.x, across ? point.y : point.x, 0.001f) << "its middle on the border";
        const Vec2 twinAt = hud->getIndicatorNode(twin)->getPosition();
        EXPECT_TRUE(twinAt.x == at.x && twinAt.y == at.y) << "markers lie over one another";

        // What shows of it covers no part of the HUD.
        const Rect box(at.x - half, at.y - half, 2 * half, 2 * half);
        const Rect shown(std::max(box.getMinX(), 0.0f), std::max(box.getMinY(), 0.0f),
                         std::min(box.getMaxX(), w) - std::max(box.getMinX(), 0.0f) - 0.01f,
                         std::min(box.getMaxY(), h) - std::max(box.getMinY(), 0.0f) - 0.01f);
        for (const auto& [what, part] : hudParts) {
            const Rect inner(part.origin.x + 0.01f, part.origin.y + 0.01f, part.size.width - 0.02f,
                             part.size.height - 0.02f);
            EXPECT_FALSE(shown.intersectsRect(inner)) << "over " << what;
        }
        run.getObjectManager()->destroyObject(id);
        run.getObjectManager()->destroyObject(twin);
    }
    advance(1, 0.0f);
    ASSERT_TRUE(saveFrame(tempDir() + "/markers.png"));
}

// A crowd of indicators lying over one another at one spot of the border
// (a script may indicate every object of an arena) is drawn in as many
// batches as a pair: all markers, then all rings, rather than a marker and
// a ring apiece, each of which costs the driver a state of its own.
TEST_F(HudRenderTest, OverlappingMarkersShareTheirBatches)
{
    TessivarScene* scene = startPlaying();
    GameDirector& run = scene->getDirector();
    HudController* hud = run.getHud();
    const Vec2 beyond(320.0f * 1.6f, 90.0f); // off the right edge
    std::vector<int> ids;
    auto indicate = [&](int count) {
        for (int i = 0; i < count; ++i)
            for (int type : {ObjectType::DEBRIS, ObjectType::DRONE}) {
                const int id = spawnAt(scene, type, beyond + Vec2(0.0f, float(i % 5)));
                ASSERT_GT(id, 0);
                hud->addIndicator(id, false);
                ids.push_back(id);
            }
    };
    cocos2d::Renderer* renderer = cocos2d::Director::getInstance()->getRenderer();
    indicate(1);
    advance(2);
    const int calls = renderer->getDrawCalls();
    indicate(30);
    advance(2);
    int shown = 0;
    for (int id : ids)
        shown += hud->getIndicatorNode(id)->isVisible();
    EXPECT_GE(shown, 62) << "the crowd's markers show";
    EXPECT_LE(renderer->getDrawCalls(), calls) << "62 markers and their rings drawn";
}

} // namespace
