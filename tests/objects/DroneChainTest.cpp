// The steering chain: links cut short by an earlier one, forces turned and
// applied, drones sharing a controller, the life limit, the distance gate
// and the distance band.

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "DronesFixture.h"
#include "objects/DroneBehaviours.h"
#include "world/SpecRegistry.h"

using cocos2d::Vec2;

namespace {

// A link that writes what it was asked into a log and answers as told.
class ProbeSpec : public DroneBehaviourSpec {
public:
    ProbeSpec(std::string name, std::vector<std::string>* log, bool result = true)
        : name(std::move(name)), log(log), result(result)
    {
    }
    std::string name;
    std::vector<std::string>* log;
    bool result;
};

class Probe : public DroneBehaviour {
public:
    explicit Probe(const ProbeSpec& spec) : spec(spec) {}
    bool update(GameObject*, DroneState&, float) override
    {
        spec.log->push_back(spec.name + " update");
        return spec.result;
    }
    void skip(GameObject*, DroneState&) override { spec.log->push_back(spec.name + " skip"); }
    ProbeSpec spec;
};

} // namespace

class DroneChainTest : public DronesFixture {
protected:
    void SetUp() override
    {
        DronesFixture::SetUp();
        BehaviourMakers::add<ProbeSpec>([](const ProbeSpec& spec) -> DroneBehaviour* { return new Probe(spec); });
    }
    void TearDown() override
    {
        DronesFixture::TearDown();
        BehaviourMakers::remove<ProbeSpec>();
    }

    // A drone Spec (a DOT's body) steered by `links` alone.
    DroneSpec* chainSpec(std::vector<DroneBehaviourSpec*> links, const std::string& name = "")
    {
        DroneSpec* spec = droneSpec("DOT");
        auto* chain = new DroneControllerSpec;
        chain->name = name;
        for (DroneBehaviourSpec* link : links)
            chain->behaviours.push_back(link);
        delete spec->controllerSpec;
        spec->controllerSpec = chain;
        return spec;
    }
    static DroneController* controllerOf(Drone* drone)
    {
        for (GameObjectController* controller : drone->getControllers())
            if (auto* own = dynamic_cast<DroneController*>(controller))
                return own;
        return nullptr;
    }
    static DroneState* stateOf(Drone* drone) { return controllerOf(drone)->getDroneState(drone); }

    std::vector<std::string> log;
};

TEST_F(DroneChainTest, ALinkThatSaysNoSkipsTheRestForThatStepOnly)
{
    makePlayer(Vec2(100, 0));
    auto* second = new ProbeSpec("2", &log, false);
    makeDrone(chainSpec({new ProbeSpec("1", &log), second, new ProbeSpec("3", &log)}), Vec2(0, 0));
    step();
    EXPECT_EQ(log, (std::vector<std::string>{"1 update", "2 update", "3 skip"}));
}

TEST_F(DroneChainTest, ForceDirectionKeepsTheForcesStrength)
{
    struct Case {
        Vec2 force;
        Vec2 direction;
        Vec2 expected;
    };
    const Case cases[] = {
        {Vec2(0, 0), Vec2(3, 4), Vec2(0.6f, 0.8f)},
        {Vec2(10, 0), Vec2(3, 4), Vec2(6, 8)},
        {Vec2(0, 0), Vec2(1e-8f, 0), Vec2(1e-8f, 0)}, // too short to divide
        {Vec2(0, 2), Vec2(0, 0), Vec2(0, 0)},
    };
    for (const Case& c : cases) {
        DroneState state;
        state.force = c.force;
        state.setForceDirection(c.direction.x, c.direction.y);
        EXPECT_NEAR(state.force.x, c.expected.x, 1e-6f);
        EXPECT_NEAR(state.force.y, c.expected.y, 1e-6f);
    }
}

TEST_F(DroneChainTest, DronesOfANamedChainShareItButNotTheirState)
{
    makePlayer(Vec2(100, 0));
    DroneSpec* spec = chainSpec({new AccelerationBehaviourSpec(10.0f, 0.0f, 2.0f, 1.0f)}, "pack");
    Drone* first = makeDrone(spec, Vec2(0, 0));
    seconds(0.5f);
    Drone* second = makeDrone(spec, Vec2(0, 20));
    step();
    ASSERT_EQ(controllerOf(first), controllerOf(second));
    EXPECT_NEAR(stateOf(first)->time, 31.0f / 60.0f, 1e-4f);
    EXPECT_NEAR(stateOf(second)->time, 1.0f / 60.0f, 1e-4f);
    // The ramp runs on each drone's own time: the first pushes harder.
    EXPECT_GT(first->getBody()->GetLinearVelocity().Length(), second->getBody()->GetLinearVelocity().Length());
}

TEST_F(DroneChainTest, AccelerationRampsUpAlongPlusXWithoutATracker)
{
    makePlayer(Vec2(100, 100));
    auto* ramp = new AccelerationBehaviourSpec(10.0f, 0.5f, 2.0f, 1.0f);
    Drone* drone = makeDrone(chainSpec({ramp}), Vec2(0, 0));
    seconds(1.0f);
    // The chain leaves the force cleared; run the link by hand for a look.
    DroneBehaviour* behaviour = controllerOf(drone)->getBehaviours()[0];
    DroneState& state = *stateOf(drone);
    behaviour->update(drone, state, 0.0f);
    EXPECT_NEAR(state.force.x, 5.0f, 0.1f) << "half strength after one second";
    EXPECT_FLOAT_EQ(state.force.y, 0.0f);
    EXPECT_FLOAT_EQ(state.angularImpulse, 0.5f);
    EXPECT_GT(drone->getBody()->GetLinearVelocity().x, 0.0f);
}

TEST_F(DroneChainTest, ALifeLimitPulsesThroughItsLastThreeSecondsThenKills)
{
    makePlayer(Vec2(200, 200));
    auto* limit = new DroneControllerSpec;
    limit->addLifeLimit(10.0f);
    DroneSpec* spec = droneSpec("DOT");
    delete spec->controllerSpec;
    spec->controllerSpec = limit;
    Drone* drone = makeDrone(spec, Vec2(0, 0));
    const int id = idOf(drone);
    cocos2d::Node* parent = drone->getParent();

    float firstSwell = -1.0f, deathTime = -1.0f;
    std::vector<float> pulses;
    struct Death : GameObjectActionListener {
        std::function<void()> heard;
        void onDestroyed(int) override { heard(); }
    } death;
    death.heard = [&] { deathTime = stateOf(drone)->time; };
    drone->addActionListener(&death);
    // The layer's own red children (the HUD's damage flash) are no rings.
    const std::vector<cocos2d::Node*> children = parent->getChildren().toVector();
    std::set<cocos2d::Node*> before(children.begin(), children.end());
    size_t rings = 0;
    for (int i = 0; i < 11 * 60 && objects()->getObject(id); ++i) {
        const float t = stateOf(drone)->time;
        step();
        if (!objects()->getObject(id))
            break;
        if (firstSwell < 0.0f && drone->getScale() != 1.0f)
            firstSwell = t;
        size_t red = 0;
        for (cocos2d::Node* child : parent->getChildren())
            red += child != drone && !before.count(child) && child->getColor() == cocos2d::Color3B(255, 0, 0);
        if (red > rings)
            pulses.push_back(t);
        rings = red;
    }
    EXPECT_NEAR(firstSwell, 7.0f, 1.0f / 60.0f + 1e-3f);
    ASSERT_GE(pulses.size(), 5u);
    EXPECT_GT(pulses[0], 7.0f);
    EXPECT_LE(pulses[0], 7.8f);
    for (size_t i = 1; i < pulses.size(); ++i) {
        EXPECT_GE(pulses[i] - pulses[i - 1], 0.1f) << i;
        EXPECT_LE(pulses[i] - pulses[i - 1], 0.8f) << i;
    }
    EXPECT_LT(pulses.back() - pulses[pulses.size() - 2], pulses[1] - pulses[0]) << "the pulses quicken";
    // It dies at the first update at or after 10 s.
    EXPECT_GE(deathTime, 10.0f - 1e-4f);
    EXPECT_LT(deathTime, 10.0f + 1.0f / 60.0f);
    EXPECT_EQ(events.destroyed[id], 1);
}

TEST_F(DroneChainTest, TheDistanceGateOpensNearAndWithAHoldTimeStaysOpen)
{
    for (float hold : {3.0f, 0.0f}) {
        log.clear();
        Player* player = makePlayer(Vec2(100, 0));
        Drone* drone = makeDrone(chainSpec({new BehaviourDistanceActivatorSpec(40.0f, hold), new ProbeSpec("after", &log)}),
                                 Vec2(0, 0));
        step();
        placePlayer(drone->getPosition() + Vec2(30, 0));
        step();
        placePlayer(drone->getPosition() + Vec2(100, 0));
        step();
        if (hold > 0.0f)
            EXPECT_EQ(log, (std::vector<std::string>{"after skip", "after update", "after update"}));
        else
            EXPECT_EQ(log, (std::vector<std::string>{"after skip", "after update", "after skip"}));
        objects()->clear();
        (void)player;
    }
}

TEST_F(DroneChainTest, TheDistanceBandLeavesOutItsUpperEdge)
{
    makePlayer(Vec2(100, 0));
    auto inner = std::make_shared<ProbeSpec>("inner", &log);
    Drone* drone = makeDrone(chainSpec({new BehaviourDistanceLimiterSpec(0.0f, 20.0f, inner)}), Vec2(0, 0));
    for (float distance : {19.9f, 20.0f}) {
        placePlayer(drone->getPosition() + Vec2(0, distance));
        step();
    }
    EXPECT_EQ(log, (std::vector<std::string>{"inner update", "inner skip"}));
}

TEST_F(DroneChainTest, WithoutAPlayerTheGateClosesAndTrackersRest)
{
    Drone* drone = makeDrone(chainSpec({new SimpleTrackingBehaviourSpec, new BehaviourDistanceActivatorSpec(40.0f, 0.0f),
                                        new ProbeSpec("after", &log)}),
                             Vec2(0, 0));
    step();
    EXPECT_EQ(log, (std::vector<std::string>{"after skip"}));
    EXPECT_FLOAT_EQ(drone->getBody()->GetLinearVelocity().Length(), 0.0f);
}
