/*
 * Checks what a draw node paints, by counting its triangles and by reading back pixels of a drawn
 * frame. A test gets a node in a new scene from addDrawNode(), adds shapes to it, and calls
 * draw(), which runs that scene for one frame. pixelAt() then reads the frame in world coordinates
 * against the fixture's black background. The sequence can be repeated within a test, because the
 * next draw() replaces the running scene.
 */
#include "EngineFixture.h"

#include "DrawNode.h"

using namespace cocos2d;

class DrawNodeTest : public EngineFixture {
protected:
    DrawNode* addDrawNode()
    {
        Scene* scene = Scene::create();
        DrawNode* node = DrawNode::create();
        scene->addChild(node);
        _scene = scene;
        return node;
    }
    void draw() { runScene(_scene); }

    // The scene of the latest addDrawNode() call; draw() shows this one, so an earlier node is no
    // longer drawn.
    Scene* _scene = nullptr;
};

TEST_F(DrawNodeTest, ShapesFillWhereTheyAreAndNowhereElse)
{
    DrawNode* node = addDrawNode();
    node->setPosition(10, 10);
    // A concave L: the notch between its arms stays empty.
    const Vec2 ell[] = {{0, 0}, {60, 0}, {60, 20}, {20, 20}, {20, 60}, {0, 60}};
    node->drawSolidPoly(ell, 6, Color4F::RED);
    // A simple polygon of n corners splits into n - 2 triangles, so the six corners of the L give
    // 4.
    EXPECT_EQ(node->getTriangleCount(), 4u);
    node->drawSolidCircle(Vec2(100, 30), 20, 0.0f, 32, Color4F::GREEN);
    node->drawDot(Vec2(100, 85), 8, Color4F::BLUE);
    draw();

    struct Probe {
        float x, y;
        Color4B expected;
        const char* what;
    };
    // World points, so the node's offset of (10, 10) is added: the circle's centre (100, 30) is at
    // (110, 40). The point (127, 57) is 17 away from it on both axes, a distance of 24, outside
    // the radius of 20 but within the box. The dot reaches from 95 up to 103.
    const Probe probes[] = {
        {15, 65, Color4B::RED, "upper arm of the L"},
        {65, 15, Color4B::RED, "lower arm of the L"},
        {55, 55, Color4B::BLACK, "notch of the L"},
        {110, 40, Color4B::GREEN, "circle centre"},
        {110, 57, Color4B::GREEN, "inside the circle near its top"},
        {127, 57, Color4B::BLACK, "outside the circle, within its box"},
        {110, 95, Color4B::BLUE, "dot"},
        {110, 106, Color4B::BLACK, "above the dot"},
    };
    for (const Probe& p : probes)
        EXPECT_TRUE(colorNear(pixelAt(p.x, p.y), p.expected)) << p.what;
}

TEST_F(DrawNodeTest, TranslucentColourAndNodeOpacityBlendOverWhatIsBelow)
{
    DrawNode* node = addDrawNode();
    const Vec2 left[] = {{0, 0}, {80, 0}, {80, 120}, {0, 120}};
    node->drawSolidPoly(left, 4, Color4F(1, 1, 1, 0.5f));
    draw();
    EXPECT_TRUE(colorNear(pixelAt(40, 60), Color4B(128, 128, 128, 255)));

    DrawNode* faded = addDrawNode();
    faded->drawSolidPoly(left, 4, Color4F::RED);
    // Set after the shape was added, so opacity has to take effect when drawing. Red at 128 of 255
    // over black gives 128.
    faded->setOpacity(128);
    draw();
    EXPECT_TRUE(colorNear(pixelAt(40, 60), Color4B(128, 0, 0, 255)));
}

TEST_F(DrawNodeTest, PolygonBorderIsCentredOnTheEdges)
{
    DrawNode* node = addDrawNode();
    const Vec2 square[] = {{40, 30}, {100, 30}, {100, 90}, {40, 90}};
    // A width of 6 puts 3 on either side of an edge. The bottom edge at y 30 is covered from 27 to
    // 33, and the corner at (40, 90) reaches out to (37, 93).
    node->drawPolygon(square, 4, Color4F::GREEN, 6, Color4F::YELLOW);
    draw();
    EXPECT_TRUE(colorNear(pixelAt(70, 60), Color4B::GREEN));
    EXPECT_TRUE(colorNear(pixelAt(70, 31), Color4B::YELLOW));  // just inside the bottom edge
    EXPECT_TRUE(colorNear(pixelAt(70, 28), Color4B::YELLOW));  // just outside it
    EXPECT_TRUE(colorNear(pixelAt(70, 24), Color4B::BLACK));   // beyond half the width
    EXPECT_TRUE(colorNear(pixelAt(38, 92), Color4B::YELLOW));  // mitred corner
    EXPECT_TRUE(colorNear(pixelAt(70, 36), Color4B::GREEN));

    // Width 0 draws the fill alone, as the debug outlines of shapes do.
    DrawNode* plain = addDrawNode();
    plain->drawPolygon(square, 4, Color4F::GREEN, 0, Color4F(0, 0, 0, 0));
    draw();
    EXPECT_TRUE(colorNear(pixelAt(70, 31), Color4B::GREEN));
    EXPECT_TRUE(colorNear(pixelAt(70, 28), Color4B::BLACK));
}

TEST_F(DrawNodeTest, ClearAndDegenerateInputDrawNothing)
{
    DrawNode* node = addDrawNode();
    const Vec2 square[] = {{0, 0}, {160, 0}, {160, 120}, {0, 120}};
    node->drawSolidPoly(square, 4, Color4F::RED);
    // The full-window polygon must vanish here, and the four calls below must add nothing: too few
    // points, no points, too few segments, and no radius. Any one of them getting through would
    // show in the count.
    node->clear();
    node->drawSolidPoly(square, 2, Color4F::RED);
    node->drawSolidPoly(nullptr, 4, Color4F::RED);
    node->drawSolidCircle(Vec2(80, 60), 30, 0, 2, Color4F::RED);
    node->drawDot(Vec2(80, 60), 0, Color4F::RED);
    EXPECT_EQ(node->getTriangleCount(), 0u);
    draw();
    EXPECT_TRUE(colorNear(pixelAt(80, 60), Color4B::BLACK));
}
