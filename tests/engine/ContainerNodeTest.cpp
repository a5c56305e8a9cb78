#include "EngineFixture.h"

#include <algorithm>
#include <cmath>

#include "DrawNode.h"
#include "PartitionNode.h"
#include "ProxyNode.h"
#include "Sprite.h"
#include "Texture2D.h"

using namespace cocos2d;

namespace {

// A small square node that notes when it is drawn.
class Probe : public Node {
public:
    static Probe* make(std::vector<Probe*>* log, const Vec2& at, int id = 0)
    {
        auto* probe = new Probe();
        probe->autorelease();
        probe->_log = log;
        probe->id = id;
        probe->setContentSize(Size(8, 8));
        probe->setAnchorPoint(Vec2(0.5f, 0.5f));
        probe->setPosition(at);
        return probe;
    }
    void draw(Renderer*, const AffineTransform&, uint32_t) override { _log->push_back(this); }

    // Whether any of it lies in the window.
    bool onScreen(const Size& window) const
    {
        Rect box = getNodeToWorldTransform().apply(Rect(0, 0, 8, 8));
        return box.intersectsRect(Rect(0, 0, window.width, window.height));
    }

    int id = 0;

private:
    std::vector<Probe*>* _log = nullptr;
};

} // namespace

class ContainerNodeTest : public EngineFixture {
protected:
    Size windowSize() const override { return Size(160, 120); }
};

TEST_F(ContainerNodeTest, PartitionDrawsOnlyTheCellsInView)
{
    std::vector<Probe*> drawn;
    std::vector<Probe*> all;
    PartitionNode* partition = PartitionNode::create(Rect(-1000, -1000, 2000, 2000), Size(100, 100), Size(10, 10));
    ASSERT_NE(partition, nullptr);
    for (float x = -980; x <= 980; x += 40)
        for (float y = -980; y <= 980; y += 40) {
            all.push_back(Probe::make(&drawn, Vec2(x, y)));
            partition->addChild(all.back());
        }
    // Outside the bounds: kept by the edge cells.
    Probe* stray = Probe::make(&drawn, Vec2(1150, 0));
    partition->addChild(stray);

    Scene* scene = Scene::create();
    scene->addChild(partition);
    partition->setPosition(80, 60); // the window shows -80..80 x -60..60

    struct View {
        Vec2 position;
        bool strayInView;
        const char* name;
    };
    const View views[] = {
        {{80, 60}, false, "centre"},
        {{80 + 600, 60 - 300}, false, "panned"},
        {{-1070, 60}, true, "beyond the right edge of the bounds"},
        {{80 + 5000, 60}, false, "far outside"},
    };
    runScene(scene);
    for (const View& view : views) {
        SCOPED_TRACE(view.name);
        partition->setPosition(view.position);
        drawn.clear();
        advance(1);
        for (Probe* probe : all) {
            if (probe->onScreen(windowSize())) {
                EXPECT_NE(std::find(drawn.begin(), drawn.end(), probe), drawn.end()) << "a probe in view was culled";
            }
        }
        ASSERT_EQ(stray->onScreen(windowSize()), view.strayInView);
        if (view.strayInView) {
            EXPECT_NE(std::find(drawn.begin(), drawn.end(), stray), drawn.end());
        }
        // Only the cells around the window: a handful of 100 x 100 cells
        // out of 400, not the whole grid.
        EXPECT_LT(drawn.size(), 100u);
        EXPECT_EQ(partition->getDrawnChildCount(), drawn.size());
        std::sort(drawn.begin(), drawn.end());
        EXPECT_EQ(std::adjacent_find(drawn.begin(), drawn.end()), drawn.end()) << "drawn twice";
    }
}

TEST_F(ContainerNodeTest, PartitionKeepsZOrderAndForgetsRemovedChildren)
{
    std::vector<Probe*> drawn;
    PartitionNode* partition = PartitionNode::create(Rect(0, 0, 160, 120), Size(40, 40), Size(0, 0));
    Probe* top = Probe::make(&drawn, Vec2(50, 50), 1);
    Probe* bottom = Probe::make(&drawn, Vec2(52, 52), 2);
    Probe* middle = Probe::make(&drawn, Vec2(79, 79), 3); // straddles four cells
    partition->addChild(top, 5);
    partition->addChild(bottom, -1);
    partition->addChild(middle, 2);
    Scene* scene = Scene::create();
    scene->addChild(partition);
    runScene(scene);
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[0], bottom);
    EXPECT_EQ(drawn[1], middle);
    EXPECT_EQ(drawn[2], top);

    bottom->setLocalZOrder(10);
    top->retain();
    partition->removeChild(top);
    drawn.clear();
    advance(1);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0], middle);
    EXPECT_EQ(drawn[1], bottom);

    // Added again somewhere else, it is drawn from its new cell.
    top->setPosition(150, 110);
    partition->addChild(top, 0);
    top->release();
    partition->removeAllChildren();
    drawn.clear();
    advance(1);
    EXPECT_TRUE(drawn.empty());
}

TEST_F(ContainerNodeTest, PartitionCopesWithOddSizes)
{
    struct Grid {
        Rect bounds;
        Size cell;
        const char* name;
    };
    const Grid grids[] = {
        {Rect(0, 0, 160, 120), Size(0, 0), "no cell size: one cell"},
        {Rect(-1e6f, -1e6f, 2e6f, 2e6f), Size(0.01f, 0.01f), "cells tiny against the bounds"},
        {Rect(0, 0, 0, 0), Size(10, 10), "empty bounds"},
    };
    for (const Grid& grid : grids) {
        SCOPED_TRACE(grid.name);
        std::vector<Probe*> drawn;
        PartitionNode* partition = PartitionNode::create(grid.bounds, grid.cell, Size(1, 1));
        ASSERT_NE(partition, nullptr);
        partition->addChild(Probe::make(&drawn, Vec2(40, 40)));
        partition->addChild(Probe::make(&drawn, Vec2(std::nanf(""), 0))); // must not break the grid
        Scene* scene = Scene::create();
        scene->addChild(partition);
        runScene(scene);
        ASSERT_GE(drawn.size(), 1u);
        EXPECT_EQ(drawn[0]->getPosition(), Vec2(40, 40));
    }
}

TEST_F(ContainerNodeTest, ProxyPassesItsSizeOnAndCentresItsChildren)
{
    std::vector<uint8_t> white(4 * 4 * 4, 255);
    ProxyNode* proxy = ProxyNode::create();
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(proxy->getAnchorPoint(), Vec2(0.5f, 0.5f));
    Sprite* image = Sprite::createWithTexture(Texture2D::createWithRGBAData(white.data(), 4, 4));
    DrawNode* disc = DrawNode::create();
    disc->drawSolidCircle(Vec2::ZERO, 10, 0, 24, Color4F::RED);
    proxy->addChild(image, 1);
    EXPECT_EQ(image->getContentSize(), Size(4, 4)); // no size of its own yet to pass on
    proxy->setContentSize(Size(100, 60));
    proxy->addChild(disc, 2);
    EXPECT_EQ(image->getContentSize(), Size(100, 60));
    EXPECT_EQ(image->getPosition(), Vec2(50, 30));
    EXPECT_EQ(disc->getContentSize(), Size(100, 60));
    EXPECT_EQ(disc->getPosition(), Vec2(50, 30));

    // Placed at the window's centre, the image covers 100 x 60 around it
    // and the disc, drawn around its own origin, sits on the centre.
    Scene* scene = Scene::create();
    proxy->setPosition(80, 60);
    scene->addChild(proxy);
    runScene(scene);
    EXPECT_TRUE(colorNear(pixelAt(80, 60), Color4B::RED));
    EXPECT_TRUE(colorNear(pixelAt(33, 34), Color4B::WHITE));
    EXPECT_TRUE(colorNear(pixelAt(126, 86), Color4B::WHITE));
    EXPECT_TRUE(colorNear(pixelAt(26, 60), Color4B::BLACK));
    EXPECT_TRUE(colorNear(pixelAt(80, 94), Color4B::BLACK));
}
