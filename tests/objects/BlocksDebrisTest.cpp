// Static blocks and debris: how their entries size and dress them, blocks
// that let things through while disabled, and debris popping, splitting,
// scoring and hurting.

#include <cmath>

#include <box2d/box2d.h>

#include "HazardsFixture.h"
#include "Sprite.h"
#include "objects/Debris.h"
#include "objects/StaticObject.h"

using cocos2d::Vec2;

// These tests build blocks and debris from JSON text or from default specs, create them through
// the game director, and then check size, picture, filter bits, score and damage. Time moves only
// through play(), which counts frames of a sixtieth of a second, so a result that waits for a
// physics step, a fade or an age shows up only after the frames have been played. Some tests call
// onContact directly with a chosen velocity, which makes the strength of a hit exact instead of
// leaving it to the simulation. Score and objects belong to the shared director, so tests with
// several cases reset the score or remove objects where one case could disturb the next.
class BlocksDebrisTest : public HazardsFixture {
protected:
    // The mask bits of the object's first fixture.
    static uint16_t maskOf(GameObject* object) { return object->getBody()->GetFixtureList()->GetFilterData().maskBits; }

    // Finds debris by its dynamic type, whatever made it, so pieces born of a split are found too.
    // The pointers are not retained: they are good only while the objects stay in the world.
    std::vector<Debris*> allDebris()
    {
        std::vector<Debris*> found;
        for (const auto& entry : objects()->getObjects())
            if (auto* debris = dynamic_cast<Debris*>(entry.second))
                found.push_back(debris);
        return found;
    }
};

TEST_F(BlocksDebrisTest, EveryShapeKeywordGivesItsOutlineAndPicture)
{
    struct Case {
        const char* entry;
        const char* texture;
        int zOrder;
    };
    // Radius 5 and 15 lie on either side of the switch from the small hex picture to the big one.
    // Being dynamic selects the picture for hexes and rectangles alone. "5-way" and "small" name
    // the same neuron node, as do "6-way" and "big". Fog at 50 draws over the blocks at 40, the
    // rest of the scenery under them.
    const Case cases[] = {
        {R"("shape": "hex", "radius": 5, "isDynamic": true)", "static_hex_small.webp", 40},
        {R"("shape": "hex", "radius": 15, "isDynamic": true)", "static_hex_big.webp", 40},
        {R"("shape": "hex", "radius": 5, "isDynamic": false)", "static_hex_calcified_small.webp", 40},
        {R"("shape": "hex", "radius": 15, "isDynamic": false)", "static_hex_calcified_big.webp", 40},
        {R"("shape": "rectangle", "radius": 5, "isDynamic": true)", "static_rectangle.webp", 40},
        {R"("shape": "rectangle", "radius": 5, "isDynamic": false)", "static_rectangle_calcified.webp", 40},
        {R"("shape": "fog above", "radius": 5)", "static_fog.webp", 50},
        {R"("shape": "fog below", "radius": 5)", "static_bg_particle.webp", 10},
        {R"("shape": "bg particle above", "radius": 5)", "static_bg_particle.webp", 15},
        {R"("shape": "veins", "radius": 5)", "static_veins.webp", 11},
        {R"("shape": "neuron node 5-way", "radius": 5)", "static_neuron_node_small.webp", 11},
        {R"("shape": "neuron node small", "radius": 5)", "static_neuron_node_small.webp", 11},
        {R"("shape": "neuron node 6-way", "radius": 5)", "static_neuron_node_big.webp", 11},
        {R"("shape": "neuron node big", "radius": 5)", "static_neuron_node_big.webp", 11},
        {R"("shape": "neuron unipolar", "radius": 5)", "static_neuron_unipolar.webp", 10},
        {R"("shape": "neuron connection", "radius": 5)", "static_neuron_connection.webp", 10},
        {R"("shape": "neuron connection v2", "radius": 5)", "static_neuron_connection_v2.webp", 10},
        {R"("shape": "fog_big_1", "radius": 5)", "fog_big_1.webp", 50},
        {R"("shape": "fog_big_2", "radius": 5)", "fog_big_2.webp", 50},
        {R"("shape": "fog_medium_1", "radius": 5)", "fog_medium_1.webp", 50},
        {R"("shape": "fog_small_1", "radius": 5)", "fog_small_1.webp", 50},
        {R"("shape": "fog_small_2", "radius": 5)", "fog_small_2.webp", 50},
        {R"("shape": "fog_small_3", "radius": 5)", "fog_small_3.webp", 50},
        {R"("shape": "fog_small_4", "radius": 5)", "fog_small_4.webp", 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        // The row is spliced into a JSON object after a trailing comma and before the closing
        // brace, so a row must not begin or end with a comma.
        auto* spec = loadEntry<StaticObjectSpec>(std::string(R"({"type": "STATIC", "x": 0, "y": 0, )") + c.entry + "}");
        ASSERT_NE(spec, nullptr);
        EXPECT_EQ(spec->texture, c.texture);
        EXPECT_EQ(spec->zOrder, c.zOrder);
        // Scenery such as fog and veins is held to this too: it must come with at least one
        // fixture and, below, a body.
        EXPECT_FALSE(spec->fixtures.empty());
        auto* block = object<StaticObject>(spec->create(gameDirector.get()));
        ASSERT_NE(block, nullptr);
        EXPECT_NE(block->getSprite(), nullptr);
        EXPECT_NE(block->getBody(), nullptr);
        // Only loose blocks wobble.
        EXPECT_EQ(block->getBounce() != nullptr, spec->dynamic);
    }
}

TEST_F(BlocksDebrisTest, EntriesSetOpacityAndSize)
{
    struct Case {
        const char* entry;
        int opacity;
        float largestSide;
    };
    // An opacity of 0 counts as not given and becomes 255, just as when the key is absent. The
    // largest side is twice the radius, so 5 gives 10. In the last row the width of 30 is dropped
    // because the height is 0; otherwise the side would be 30, not 20.
    const Case cases[] = {
        {R"("opacity": 0, "radius": 5)", 255, 10.0f},
        {R"("opacity": 255, "radius": 5)", 255, 10.0f},
        {R"("opacity": 128, "radius": 5)", 128, 10.0f},
        {R"("radius": 0, "width": 30, "height": 0)", 255, 20.0f}, // no size at all: radius 10
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        auto* spec = loadEntry<StaticObjectSpec>(std::string(R"({"type": "STATIC", "x": 0, "y": 0, "shape": "hex", )")
                                                 + c.entry + "}");
        ASSERT_NE(spec, nullptr);
        EXPECT_FLOAT_EQ(std::fmax(spec->contentSize.width, spec->contentSize.height), c.largestSide);
        auto* block = object<StaticObject>(spec->create(gameDirector.get()));
        EXPECT_EQ(block->getOpacity(), c.opacity);
    }
}

TEST_F(BlocksDebrisTest, ADisabledBlockLetsThePlayerThroughFromTheStart)
{
    auto* spec = loadEntry<StaticObjectSpec>(
        R"({"type": "STATIC", "x": 0, "y": 0, "shape": "rectangle", "width": 4, "height": 20, "isEnabled": false})");
    ASSERT_NE(spec, nullptr);
    const int id = spec->create(gameDirector.get());
    auto* block = object<StaticObject>(id);
    // Box2D's default filter needs each fixture's mask to accept the other's category, so a mask
    // of 0 meets nothing. It is read before any frame is played: the block must be created open,
    // not opened by its first update.
    EXPECT_EQ(maskOf(block), 0);
    EXPECT_EQ(block->getSprite()->getOpacity(), 75);

    // At 20 units a second for 60 frames the player covers about 20 units, from x = -10 to about
    // 10. The block spans x = -2 to 2, so passing 5 means it came out on the far side.
    FieldBody* player = makeBody(Vec2(-10, 0), ObjectType::PLAYER);
    player->getBody()->SetLinearVelocity(b2Vec2(20, 0));
    play(60);
    EXPECT_GT(player->getBody()->GetPosition().x, 5.0f);

    // Closed again, it stops the player (from the next physics step).
    ASSERT_TRUE(objects()->setObjectEnabled(id, true));
    play(1);
    EXPECT_EQ(maskOf(block), StaticObject::kCollisionMask);
    // The same body is put back at its start and given its speed again, so the two runs differ
    // only in the block's mask.
    player->getBody()->SetTransform(b2Vec2(-10, 0), 0.0f);
    player->getBody()->SetLinearVelocity(b2Vec2(20, 0));
    play(60);
    // The near face is at x = -2, so a player that was stopped has its centre left of -1.
    EXPECT_LT(player->getBody()->GetPosition().x, -1.0f);
    ASSERT_TRUE(objects()->setObjectEnabled(id, false));
    play(1);
    EXPECT_EQ(maskOf(block), 0);
    // A block only hurts drones.
    EXPECT_EQ(block->getContactDamage(ObjectType::DRONE), 1);
    EXPECT_EQ(block->getContactDamage(ObjectType::PLAYER), 0);
}

TEST_F(BlocksDebrisTest, DebrisPopsOnHardHitsOnceItIsOldEnough)
{
    struct Case {
        float age;
        int otherType;
        Vec2 velocity;
        bool pops;
    };
    // The strength of a hit is the sum of the absolute components, not the length: (8, -4.5) is
    // only about 9.2 long and still pops. Both limits are strict: a drone needs more than 12 and
    // the player more than 6, so 6.5 pops and 6 does not. The two ages bracket the waiting time
    // between 0.3 s (18 frames) and 0.55 s (33 frames).
    const Case cases[] = {
        {1.0f, ObjectType::DRONE, {8, -4.5f}, true},   // |vx| + |vy| 12.5 > 12
        {1.0f, ObjectType::DRONE, {6, -6}, false},     // exactly 12
        {1.0f, ObjectType::PLAYER, {3, 3.5f}, true},   // the player needs half
        {1.0f, ObjectType::PLAYER, {3, 3}, false},
        {0.3f, ObjectType::DRONE, {30, 0}, false},     // too fresh
        {0.55f, ObjectType::DRONE, {30, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.age << " " << c.otherType << " " << c.velocity.x);
        gameDirector->getScoreboard()->reset();
        auto& spec = keep<DebrisSpec>();
        // With no pieces to split into, a pop earns 2 points and leaves nothing else behind.
        spec.splitCount = 0;
        const int id = spec.create(gameDirector.get());
        play(static_cast<int>(std::round(c.age * 60.0f)));
        Debris* debris = object<Debris>(id);
        ASSERT_NE(debris, nullptr);
        // A pop takes the debris out of the world, yet its state is read afterwards, so the test
        // holds its own reference until the release below.
        debris->retain();
        debris->onContact(nullptr, 0, c.otherType, c.velocity, Vec2(1, 1));
        EXPECT_EQ(!debris->isSplittable(), c.pops);
        EXPECT_EQ(objects()->getObject(id) == nullptr, c.pops);
        EXPECT_EQ(score(ScoreCategory::DEBRIS_POP), c.pops ? 2 : 0);
        debris->release();
        // Clears away debris that did not pop, so that it is not still there in the next case.
        objects()->removeObject(id);
    }
}

TEST_F(BlocksDebrisTest, PoppingSplitsIntoSmallerDebrisThatOnlyBurst)
{
    auto* spec = loadEntry<DebrisSpec>(R"({"type": "DEBRIS", "x": 0, "y": 0, "radius": 5, "splitType": "4"})");
    ASSERT_NE(spec, nullptr);
    std::vector<long> awards;
    gameDirector->getScoreboard()->onScore = [&](long points, const Vec2*) { awards.push_back(points); };
    const int id = spec->create(gameDirector.get());
    // 40 frames are about 0.67 s, past the age at which a hard hit is expected to pop debris.
    play(40);
    ASSERT_TRUE(objects()->splitObject(id));
    EXPECT_EQ(objects()->getObject(id), nullptr);
    // Taken before any further frame is played, so the pieces still stand where the split put
    // them.
    const std::vector<Debris*> pieces = allDebris();
    ASSERT_EQ(pieces.size(), 4u);
    for (Debris* piece : pieces) {
        // Four centres spread evenly on a circle of radius 2.5, half the parent's 5, lie 2.5 × √2
        // = 3.536 apart. That is twice 1.768, so neighbours just touch without overlapping.
        EXPECT_NEAR(piece->getSpec().radius, 1.768f, 0.001f);
        EXPECT_NEAR(piece->getPosition().length(), 2.5f, 0.01f);
        EXPECT_FALSE(Debris::canSplit(piece->getSpec()));
    }
    // The split is awarded first with 1 point, then the pop with 2.
    EXPECT_EQ(awards, (std::vector<long>{1, 2}));
    // The pieces fly apart once the physics steps.
    play(1);
    // The parent stood at the origin, so a piece's position is also its direction outwards, and a
    // positive dot product means it is moving away.
    for (Debris* piece : pieces)
        EXPECT_GT(Vec2(piece->getBody()->GetLinearVelocity().x, piece->getBody()->GetLinearVelocity().y)
                      .dot(piece->getPosition()), 0.0f);
    // A piece pops without splitting.
    play(40);
    ASSERT_TRUE(objects()->splitObject(static_cast<int>(pieces[0]->getId())));
    EXPECT_EQ(allDebris().size(), 3u);
    // 1 + 2 from the parent and 2 from the piece, which earns no split point.
    EXPECT_EQ(score(ScoreCategory::DEBRIS_POP), 5);

    // Radius 3 with a centre piece: too small to split.
    gameDirector->getScoreboard()->reset();
    auto* small = loadEntry<DebrisSpec>(R"({"type": "DEBRIS", "x": 50, "y": 0, "radius": 3, "splitType": "1+3"})");
    const int smallId = small->create(gameDirector.get());
    play(40);
    ASSERT_TRUE(objects()->splitObject(smallId));
    // These are the three pieces left from the first debris; the small one added none. Its score
    // of 2 likewise lacks the point for a split.
    EXPECT_EQ(allDebris().size(), 3u);
    EXPECT_EQ(score(ScoreCategory::DEBRIS_POP), 2);
}

TEST_F(BlocksDebrisTest, SpikyDebrisHurtsPlainDebrisHurtsOnlyDrones)
{
    struct Case {
        bool spiky;
        int otherType;
        int damage;
    };
    const Case cases[] = {{true, ObjectType::DRONE, 1000},
                          {true, ObjectType::PLAYER, 1},
                          {false, ObjectType::DRONE, 2},
                          {false, ObjectType::PLAYER, 0}};
    for (const Case& c : cases) {
        auto& spec = keep<DebrisSpec>();
        spec.isSpiky = c.spiky;
        // No frame is played, so damage has to be right from the moment of creation, and debris
        // left over from earlier cases cannot touch this one.
        Debris* debris = object<Debris>(spec.create(gameDirector.get()));
        EXPECT_EQ(debris->getContactDamage(c.otherType), c.damage) << c.spiky << " " << c.otherType;
    }
}

TEST_F(BlocksDebrisTest, LooseBlocksWobbleOnceAtATimeAndShowingADisabledBlockLeavesItFaint)
{
    auto* loose = loadEntry<StaticObjectSpec>(
        R"({"type": "STATIC", "x": 0, "y": 0, "shape": "hex", "radius": 5, "isDynamic": true})");
    auto* block = object<StaticObject>(loose->create(gameDirector.get()));
    ASSERT_NE(block->getBounce(), nullptr);
    block->onContact(nullptr, 0, ObjectType::DRONE, Vec2(6, 0), Vec2(-5, 0));
    EXPECT_TRUE(block->getBounce()->isBouncing());
    play(30);
    // Taken with the wobble under way: a second hit that restarted it would raise the time
    // remaining.
    const float left = block->getBounce()->getRemaining();
    block->onContact(nullptr, 0, ObjectType::DRONE, Vec2(6, 0), Vec2(-5, 0));
    EXPECT_FLOAT_EQ(block->getBounce()->getRemaining(), left); // not extended

    auto* hidden = loadEntry<StaticObjectSpec>(
        R"({"type": "STATIC", "x": 30, "y": 0, "shape": "hex", "radius": 5, "isDynamic": false, "isEnabled": false,
            "isVisible": false})");
    const int id = hidden->create(gameDirector.get());
    auto* faint = object<StaticObject>(id);
    EXPECT_TRUE(faint->isHidden());
    EXPECT_FALSE(faint->isVisible());
    ASSERT_TRUE(objects()->setObjectVisible(id, true));
    play(30);
    EXPECT_FALSE(faint->isHidden());
    // Showing a block fades it in to the faint 75 of a disabled block, not to full opacity,
    // because it is still switched off.
    EXPECT_EQ(faint->getSprite()->getOpacity(), 75);
}

TEST_F(BlocksDebrisTest, ABlockDestroyedWhileItFadesLeavesOnlyItsBurst)
{
    // A script hides a block and destroys it before the fade is over (or
    // switches it off and destroys it): the block is gone when the fade
    // would end, and its burst must not call back into it.
    struct Case {
        const char* name;
        bool hide;
    };
    // Hiding and switching off each start a fade on the block's sprite, and the block is destroyed
    // before a single frame of it is played.
    for (const Case& c : {Case{"hidden", true}, Case{"switched off", false}}) {
        SCOPED_TRACE(c.name);
        auto* spec = loadEntry<StaticObjectSpec>(R"({"type": "STATIC", "x": 0, "y": 0, "shape": "hex", "radius": 5})");
        const int id = spec->create(gameDirector.get());
        play(5);
        cocos2d::Sprite* picture = object<StaticObject>(id)->getSprite();
        ASSERT_NE(picture, nullptr);
        // The burst goes on using the block's own sprite after the block is gone. This reference
        // keeps the sprite readable even once the burst has taken it off its parent.
        picture->retain();
        ASSERT_TRUE(c.hide ? objects()->setObjectVisible(id, false) : objects()->setObjectEnabled(id, false));
        ASSERT_TRUE(objects()->destroyObject(id));
        EXPECT_EQ(objects()->getObject(id), nullptr);
        // A count of two also shows that the block's own fade was stopped; had it gone on running,
        // there would be three.
        EXPECT_EQ(picture->getNumberOfRunningActions(), 2u) << "the burst's swell and its fade";
        play(20); // past the block's own fade
        // The sprite now hangs in the world layer, so it no longer depends on the block's node. It
        // is still there after 20 frames and gone by 50.
        EXPECT_EQ(picture->getParent(), gameDirector->getWorldLayer());
        play(30);
        EXPECT_EQ(picture->getParent(), nullptr) << "the burst removes itself";
        picture->release();
    }
}
