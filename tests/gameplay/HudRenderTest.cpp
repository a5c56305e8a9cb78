// One frame of a run drawn headless with the HUD on top: the score, the
// health pips, a toast and two border markers (a drone's and a zone's),
// saved as PNG and checked where the layout puts each part. Each part is
// also hidden once in a repeated frame (no time passes), which must change
// the pixels where it sits and nowhere else that is checked.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "GameplayFixture.h"
#include "Label.h"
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

    // Whole on screen against their edges.
    auto halfOf = [](cocos2d::Node* indicator) {
        cocos2d::Node* marker = indicator->getChildByTag(HudController::kMarkerTag);
        return 0.5f * marker->getContentSize().width * marker->getScale();
    };
    EXPECT_FLOAT_EQ(droneMarker->getPositionX(), w - halfOf(droneMarker)) << "at the right edge";
    EXPECT_NEAR(droneMarker->getPositionY(), h / 2, 1.0f);
    EXPECT_FLOAT_EQ(zoneMarker->getPositionY(), h - halfOf(zoneMarker)) << "at the top edge";
    const Vec2 droneAt = droneMarker->getPosition();
    const Vec2 zoneAt = zoneMarker->getPosition();
    const float side = h / 5.0f;
    const Rect droneBox(droneAt.x - side * 0.2f, droneAt.y - side * 0.2f, side * 0.4f, side * 0.4f);
    const Rect zoneBox(zoneAt.x - side * 0.2f, zoneAt.y - side * 0.2f, side * 0.4f, side * 0.4f);

    // The markers are tinted by kind.
    const Color4B red = pixelAt(droneAt.x + side * 0.2f, droneAt.y);
    EXPECT_GT(red.r, red.g + 40) << int(red.r) << "," << int(red.g) << "," << int(red.b);
    const Color4B green = pixelAt(zoneAt.x, zoneAt.y + side * 0.2f);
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

// Markers for objects beyond every corner and several beyond one edge: each
// stays whole on screen, clear of the health pips, the score and the pause
// button, and of every other marker; the nearest of a stack keeps its place.
TEST_F(HudRenderTest, MarkersStayInsideClearOfTheHudAndOfEachOther)
{
    TessivarScene* scene = startPlaying();
    GameDirector& run = scene->getDirector();
    HudController* hud = run.getHud();
    const float w = 320.0f, h = 180.0f;
    const Vec2 centre(w / 2, h / 2);
    run.getScoreboard()->addScore(ScoreCategory::KILLS, 987654, nullptr);

    // Along the diagonals, so the lines leave right at the corners.
    std::vector<int> ids;
    for (const Vec2& corner : {Vec2(0, h), Vec2(w, h), Vec2(0, 0), Vec2(w, 0)})
        ids.push_back(spawnAt(scene, ObjectType::DRONE, centre + (corner - centre) * 2.5f));
    // Four beyond the right edge, near and far, pointing almost the same way.
    std::vector<int> stack;
    for (float k : {6.0f, 1.6f, 3.0f, 2.2f})
        stack.push_back(spawnAt(scene, ObjectType::DRONE, centre + Vec2(w / 2, 8.0f) * k));
    ids.insert(ids.end(), stack.begin(), stack.end());
    // And two zones beyond the top, close together.
    ids.push_back(spawnAt(scene, ObjectType::SPECIAL_ZONE, Vec2(w * 0.55f, h + 100)));
    ids.push_back(spawnAt(scene, ObjectType::SPECIAL_ZONE, Vec2(w * 0.6f, h + 140)));
    advance(40);
    advance(1, 0.0f);
    ASSERT_TRUE(saveFrame(tempDir() + "/markers.png"));

    cocos2d::Node* layer = hud->getLayer();
    auto boxOf = [layer](const cocos2d::Node* node) {
        const Rect own(Vec2::ZERO, node->getContentSize());
        return layer->getWorldToNodeTransform().apply(node->getNodeToWorldTransform().apply(own));
    };
    std::vector<std::pair<std::string, Rect>> hudParts;
    for (HealthPointNode* pip : hud->getHealthBar()->getPips())
        hudParts.emplace_back("a health pip", boxOf(pip));
    hudParts.emplace_back("the score", boxOf(hud->getScoreLabel()));
    cocos2d::Node* pause = scene->getChildByTag(TessivarScene::kPauseButtonTag);
    ASSERT_NE(pause, nullptr);
    hudParts.emplace_back("the pause button", boxOf(pause));

    // The marker's own square, shrunk by a hair for rounding.
    auto markerBox = [&](int id) {
        Rect box = boxOf(hud->getIndicatorNode(id)->getChildByTag(HudController::kMarkerTag));
        return Rect(box.origin.x + 0.01f, box.origin.y + 0.01f, box.size.width - 0.02f, box.size.height - 0.02f);
    };
    for (size_t i = 0; i < ids.size(); ++i) {
        SCOPED_TRACE("marker " + std::to_string(i));
        ASSERT_TRUE(hud->getIndicatorNode(ids[i])->isVisible());
        const Rect box = markerBox(ids[i]);
        EXPECT_TRUE(box.getMinX() >= 0 && box.getMaxX() <= w && box.getMinY() >= 0 && box.getMaxY() <= h)
            << "whole on screen: " << box.origin.x << ", " << box.origin.y << " " << box.size.width;
        for (const auto& [what, part] : hudParts)
            EXPECT_FALSE(box.intersectsRect(part)) << "over " << what;
        for (size_t j = i + 1; j < ids.size(); ++j)
            EXPECT_FALSE(box.intersectsRect(markerBox(ids[j]))) << "over marker " << j;
    }

    // The nearest of the stack sits where its line leaves the screen.
    GameObject* nearest = run.getObjectManager()->getObject(stack[1]);
    int edge = -1;
    const Vec2 point = hud->computeEdgePoint(nearest->getPosition(), &edge);
    EXPECT_EQ(edge, 1);
    cocos2d::Node* marker = hud->getIndicatorNode(stack[1]);
    const float half = 0.5f * markerBox(stack[1]).size.width;
    EXPECT_NEAR(marker->getPositionX(), w - half, 0.05f);
    EXPECT_NEAR(marker->getPositionY(), point.y, 0.05f);
}

} // namespace
