// The effects manager: ids, the deferred removal around the update walk,
// and animators.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "EffectsFixture.h"

namespace {

// Read before any test runs: the counter the program starts with.
const std::uint32_t idAtProgramStart = SpecialEffect::nextId();

using Log = std::vector<std::string>;

// Writes what happens to it into a log; its update may run a hook.
class ProbeEffect : public SpecialEffect {
public:
    ProbeEffect(GameDirector* director, Log* log, std::string name, std::function<void(ProbeEffect*)> onUpdate = {})
        : SpecialEffect(director), log(log), name(std::move(name)), onUpdate(std::move(onUpdate))
    {
    }
    void update(float dt) override
    {
        log->push_back(name + ":update");
        SpecialEffect::update(dt);
        if (onUpdate)
            onUpdate(this);
    }
    void start() override
    {
        // Already reachable through the manager while it starts.
        SpecialEffectsManager* manager = director->getEffectsManager();
        log->push_back(name + (manager->get(static_cast<int>(id)).get() == this ? ":start" : ":start unfiled"));
    }
    void cleanup() override { log->push_back(name + ":cleanup"); }

    Log* log;
    std::string name;
    std::function<void(ProbeEffect*)> onUpdate;
};

class SpecialEffectsManagerTest : public EffectsFixture {
protected:
    int make(const std::string& name, std::function<void(ProbeEffect*)> onUpdate = {})
    {
        return effects()->create<ProbeEffect>(&log, name, std::move(onUpdate));
    }
    Log take()
    {
        Log out;
        out.swap(log);
        return out;
    }
    Log log;
};

TEST_F(SpecialEffectsManagerTest, IdsCountFromOneForTheWholeRunAndAreNeverReused)
{
    EXPECT_EQ(idAtProgramStart, 1u);
    const std::uint32_t first = SpecialEffect::nextId();
    const int a = make("a");
    const int b = make("b");
    EXPECT_EQ(a, static_cast<int>(first));
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(take(), (Log{"a:start", "b:start"}));

    effects()->clear();
    EXPECT_EQ(effects()->size(), 0u);
    EXPECT_EQ(make("c"), b + 1) << "clear doesn't restart the count";
    // A whole new run goes on counting too.
    gameDirector->reset();
    gameDirector->init(nullptr, layer, world.get());
    EXPECT_EQ(make("d"), b + 2);
}

TEST_F(SpecialEffectsManagerTest, RemovalWaitsForTheStartOfTheNextUpdate)
{
    struct Case {
        const char* what;
        std::function<void(SpecialEffectsManager*, int self, int other)> before; // outside the update
        std::function<void(ProbeEffect*, int other)> during;                          // in self's update
        Log firstUpdate;
        Log secondUpdate;
    };
    const std::vector<Case> cases = {
        {"finished outside the update: dropped before anything is updated",
         [](SpecialEffectsManager* m, int self, int) { m->get(self)->finish(); },
         nullptr,
         {"self:cleanup", "other:update"},
         {"other:update"}},
        {"finished twice: one cleanup",
         [](SpecialEffectsManager* m, int self, int) {
             m->get(self)->finish();
             m->remove(self);
             m->get(self)->finish();
         },
         nullptr,
         {"self:cleanup", "other:update"},
         {"other:update"}},
        {"finishes itself while updated: cleaned up first thing next time",
         nullptr,
         [](ProbeEffect* self, int) { self->finish(); },
         {"self:update", "other:update"},
         {"self:cleanup", "other:update"}},
        {"removes another while updated: the other still has its turn",
         nullptr,
         [](ProbeEffect* self, int other) { self->getDirector()->getEffectsManager()->remove(other); },
         {"self:update", "other:update"},
         {"other:cleanup", "self:update"}},
        {"ids that name nothing are ignored",
         [](SpecialEffectsManager* m, int, int) {
             m->remove(0);
             m->remove(-3);
             m->remove(1 << 30);
         },
         nullptr,
         {"self:update", "other:update"},
         {"self:update", "other:update"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        effects()->clear();
        int other = 0;
        bool first = true;
        const int self = make("self", [&](ProbeEffect* e) {
            if (c.during && first)
                c.during(e, other);
            first = false;
        });
        other = make("other");
        take();
        if (c.before)
            c.before(effects(), self, other);
        // The update order within a pass is the map's own: compare as sets
        // where only membership matters, in order where cleanup must lead.
        effects()->update(0.1f);
        Log one = take();
        effects()->update(0.1f);
        Log two = take();
        auto leadsWithCleanups = [](const Log& got, const Log& want) {
            size_t cleanups = 0;
            while (cleanups < want.size() && want[cleanups].find(":cleanup") != std::string::npos)
                ++cleanups;
            if (got.size() != want.size())
                return false;
            if (!std::equal(want.begin(), want.begin() + cleanups, got.begin()))
                return false;
            return std::is_permutation(want.begin() + cleanups, want.end(), got.begin() + cleanups);
        };
        EXPECT_TRUE(leadsWithCleanups(one, c.firstUpdate)) << ::testing::PrintToString(one);
        EXPECT_TRUE(leadsWithCleanups(two, c.secondUpdate)) << ::testing::PrintToString(two);
    }
}

TEST_F(SpecialEffectsManagerTest, EffectsMadeOrEndedDuringTheWalkDontUpsetIt)
{
    // Every update makes many new effects (so the map grows and rehashes)
    // and finishes the one made before.
    int previous = 0;
    const int spawner = make("spawner", [&](ProbeEffect*) {
        if (previous)
            effects()->get(previous)->finish();
        for (int i = 0; i < 40; ++i)
            previous = make("child");
    });
    for (int i = 0; i < 5; ++i)
        effects()->update(0.1f);
    EXPECT_TRUE(effects()->get(spawner));
    // Children made in a pass are first updated in the next one: passes 2
    // to 5 find 40, 79, 118 and 157 of them; the ones finished in passes 2
    // to 4 are cleaned up at the start of the pass after.
    const Log all = take();
    EXPECT_EQ(std::count(all.begin(), all.end(), "spawner:update"), 5);
    EXPECT_EQ(std::count(all.begin(), all.end(), "child:update"), 40 + 79 + 118 + 157);
    EXPECT_EQ(std::count(all.begin(), all.end(), "child:cleanup"), 3);
}

TEST_F(SpecialEffectsManagerTest, ClearCleansEveryEffectOnceAndGetFindsNothingAfterwards)
{
    const int a = make("a");
    const int b = make("b");
    effects()->get(a)->finish(); // waiting in the queue
    take();
    effects()->clear();
    Log cleared = take();
    std::sort(cleared.begin(), cleared.end());
    EXPECT_EQ(cleared, (Log{"a:cleanup", "b:cleanup"}));
    EXPECT_FALSE(effects()->get(a));
    EXPECT_FALSE(effects()->get(b));
    effects()->update(0.1f);
    EXPECT_TRUE(take().empty());

    // A manager cleared from inside an effect's update updates nothing more.
    make("x", [&](ProbeEffect*) { effects()->clear(); });
    make("y", [&](ProbeEffect*) { effects()->clear(); });
    effects()->update(0.1f);
    const Log once = take();
    EXPECT_EQ(std::count_if(once.begin(), once.end(), [](const std::string& s) { return s.find(":update") != std::string::npos; }), 1);
    EXPECT_EQ(std::count_if(once.begin(), once.end(), [](const std::string& s) { return s.find(":cleanup") != std::string::npos; }), 2);
}

TEST_F(SpecialEffectsManagerTest, AnimatorsRunInOrderUntilTheyEndOrTheEffectFinishes)
{
    const int id = make("e");
    auto e = effects()->get(id);
    e->addAnimator([&](float, SpecialEffect*) { log.push_back("a"); return true; });
    e->addAnimator([&](float, SpecialEffect*) { log.push_back("once"); return false; });
    e->addAnimator([&](float dt, SpecialEffect* self) {
        log.push_back("b");
        EXPECT_EQ(self, e.get());
        EXPECT_FLOAT_EQ(dt, 0.25f);
        return true;
    });
    take();
    effects()->update(0.25f);
    effects()->update(0.25f);
    EXPECT_EQ(take(), (Log{"e:update", "a", "once", "b", "e:update", "a", "b"}));

    // Finished by someone else: it is updated once more this pass, with no animators.
    e->finish();
    e->update(0.25f);
    EXPECT_EQ(take(), (Log{"e:update"}));
}

} // namespace
