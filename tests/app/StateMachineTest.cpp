#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/StateMachine.h"

namespace {

enum class Phase { Idle, Show, Hold, Hide, Gone, Missing };

using Machine = StateMachine<Phase>;
using State = Machine::State;

const char* name(Phase id)
{
    switch (id) {
    case Phase::Idle: return "Idle";
    case Phase::Show: return "Show";
    case Phase::Hold: return "Hold";
    case Phase::Hide: return "Hide";
    case Phase::Gone: return "Gone";
    default: return "?";
    }
}

// Records every callback and every listener call in one timeline.
struct Recorder : Machine::Listener {
    std::vector<std::string> log;
    void onStateEnter(Phase id) override { log.push_back(std::string("listener enter ") + name(id)); }
    void onStateExit(Phase id) override { log.push_back(std::string("listener exit ") + name(id)); }
    void onStateUpdate(Phase id, float dt) override
    {
        log.push_back(std::string("listener update ") + name(id) + " " + std::to_string(dt));
    }

    State* traced(Phase id, Phase next, bool (*finished)(float))
    {
        auto* state = new State(id, next);
        state->setOnEnter([this](State& s) { log.push_back(std::string("enter ") + name(s.id)); })
            ->setOnExit([this](State& s) { log.push_back(std::string("exit ") + name(s.id)); })
            ->setOnUpdate([this](State& s, float, float) { log.push_back(std::string("update ") + name(s.id)); })
            ->setIsFinished([this, finished](State& s, float progress) {
                log.push_back(std::string("finished? ") + name(s.id) + " " + std::to_string(progress));
                return finished(progress);
            });
        return state;
    }
};

bool timed(float progress) { return progress >= 1.0f; }
bool never(float) { return false; }
bool always(float) { return true; }

} // namespace

TEST(StateMachineTest, FinishingUpdateRunsCallbacksInOrderAndStartsSuccessorFresh)
{
    Recorder rec;
    Machine machine;
    machine.stateListener = &rec;
    machine.addState(rec.traced(Phase::Show, Phase::Hold, timed)->setDuration(0.5f));
    machine.addState(rec.traced(Phase::Hold, Phase::Hide, never));

    machine.setState(Phase::Show);
    machine.update(0.2f);
    machine.update(0.2f);
    EXPECT_EQ(machine.currentState->id, Phase::Show);
    rec.log.clear();

    machine.update(0.2f); // progress 1.2: finished on the third update
    std::vector<std::string> expected = {
        "update Show",
        "listener update Show 0.200000",
        "finished? Show " + std::to_string(0.6f / 0.5f),
        "exit Show",
        "listener exit Show",
        "enter Hold",
        "listener enter Hold",
        "finished? Hold 0.000000",
    };
    EXPECT_EQ(rec.log, expected);
    ASSERT_EQ(machine.currentState->id, Phase::Hold);
    EXPECT_EQ(machine.currentState->elapsedTime, 0.0f); // surplus 0.1 s is dropped
    EXPECT_EQ(machine.currentState->ownerMachine, &machine);
    EXPECT_EQ(machine.stateMap[Phase::Show]->ownerMachine, nullptr);
}

TEST(StateMachineTest, StatesFinishedOnEntryArePassedThroughWithinOneSetState)
{
    Recorder rec;
    Machine machine;
    machine.addState(rec.traced(Phase::Show, Phase::Hold, always));
    machine.addState(rec.traced(Phase::Hold, Phase::Hide, always));
    machine.addState(rec.traced(Phase::Hide, Phase::Gone, never));

    machine.setState(Phase::Show);
    std::vector<std::string> expected = {
        "enter Show", "finished? Show 0.000000", "exit Show",
        "enter Hold", "finished? Hold 0.000000", "exit Hold",
        "enter Hide", "finished? Hide 0.000000",
    };
    EXPECT_EQ(rec.log, expected);
    EXPECT_EQ(machine.currentState->id, Phase::Hide);
}

TEST(StateMachineTest, ARingOfStatesFinishedOnEntryStopsAfterEnteringEachOnce)
{
    Recorder rec;
    Machine machine;
    machine.addState(rec.traced(Phase::Idle, Phase::Show, always));
    machine.addState(rec.traced(Phase::Show, Phase::Hold, always));
    machine.addState(rec.traced(Phase::Hold, Phase::Idle, always));

    // Without the bound this would recurse until the stack runs out.
    machine.setState(Phase::Idle);
    std::vector<std::string> expected = {
        "enter Idle", "finished? Idle 0.000000", "exit Idle",
        "enter Show", "finished? Show 0.000000", "exit Show",
        "enter Hold", "finished? Hold 0.000000",
    };
    EXPECT_EQ(rec.log, expected);
    EXPECT_EQ(machine.currentState->id, Phase::Hold);
    EXPECT_EQ(machine.currentState->ownerMachine, &machine);

    // Each later call is bounded the same way: the update walks the ring
    // once more, from Idle round to Hold.
    rec.log.clear();
    machine.update(0.1f);
    EXPECT_EQ(machine.currentState->id, Phase::Hold);
    EXPECT_EQ(std::count(rec.log.begin(), rec.log.end(), "enter Idle"), 1);
    EXPECT_EQ(std::count(rec.log.begin(), rec.log.end(), "enter Show"), 1);
    EXPECT_EQ(std::count(rec.log.begin(), rec.log.end(), "enter Hold"), 1);

    // A fresh call starts a fresh count.
    machine.setState(Phase::Show);
    EXPECT_EQ(machine.currentState->id, Phase::Idle);
}

TEST(StateMachineTest, AskingForTheCurrentStateChangesNothing)
{
    Recorder rec;
    Machine machine;
    // Its successor is itself: once finished it stays, keeps counting and is asked again.
    machine.addState(rec.traced(Phase::Hold, Phase::Hold, timed)->setDuration(0.5f));
    machine.setState(Phase::Hold);
    machine.update(0.3f);
    machine.update(0.3f);
    machine.setState(Phase::Hold);
    machine.update(0.3f);

    EXPECT_NEAR(machine.currentState->elapsedTime, 0.9f, 1e-6);
    int entries = 0, exits = 0, asks = 0;
    for (const auto& line : rec.log) {
        entries += line == "enter Hold";
        exits += line == "exit Hold";
        asks += line.rfind("finished?", 0) == 0;
    }
    EXPECT_EQ(entries, 1);
    EXPECT_EQ(exits, 0);
    EXPECT_EQ(asks, 4); // on entry and after each of the three updates
}

TEST(StateMachineTest, ZeroDurationIsNotFinishedOnEntryButAtTheFirstUpdate)
{
    Machine machine;
    machine.addState((new State(Phase::Show, Phase::Hold))
                         ->setDuration(0.0f)
                         ->setIsFinished([](State&, float progress) { return progress >= 1.0f; }));
    machine.addState(new State(Phase::Hold, Phase::Hold));
    machine.setState(Phase::Show);
    EXPECT_EQ(machine.currentState->id, Phase::Show); // 0 / 0 is not a number
    EXPECT_TRUE(std::isnan(machine.currentState->getProgress()));
    machine.update(0.01f);
    EXPECT_EQ(machine.currentState->id, Phase::Hold);
}

TEST(StateMachineTest, CallbacksMaySwitchStatesAndUpdateAsksTheStateCurrentNow)
{
    Machine machine;
    Machine* self = &machine;
    int showAsked = 0, holdAsked = 0;
    machine.addState((new State(Phase::Show, Phase::Gone))
                         ->setOnUpdate([self](State&, float, float) { self->setState(Phase::Hold); })
                         ->setIsFinished([&showAsked](State&, float) { return ++showAsked > 1; }));
    machine.addState((new State(Phase::Hold, Phase::Hide))->setIsFinished([&holdAsked](State&, float) {
        return ++holdAsked == 2; // not on entry, but when the update asks
    }));
    machine.addState(new State(Phase::Hide, Phase::Hide));
    machine.addState(new State(Phase::Gone, Phase::Gone));

    machine.setState(Phase::Show);
    machine.update(0.1f);
    EXPECT_EQ(showAsked, 1); // only on entry: after the update Hold was current
    EXPECT_EQ(holdAsked, 2);
    EXPECT_EQ(machine.currentState->id, Phase::Hide);
}

TEST(StateMachineTest, IgnoresUnknownIdsAndUpdatesWithoutAState)
{
    Recorder rec;
    Machine machine;
    machine.stateListener = &rec;
    machine.update(1.0f); // nothing current yet
    machine.setState(Phase::Missing);
    EXPECT_EQ(machine.currentState, nullptr);

    machine.addState(rec.traced(Phase::Show, Phase::Missing, timed));
    machine.setState(Phase::Show);
    rec.log.clear();
    machine.setState(Phase::Missing);
    EXPECT_TRUE(rec.log.empty());
    // Finishing into an id that has no state keeps the finished state current.
    machine.update(2.0f);
    EXPECT_EQ(machine.currentState->id, Phase::Show);
}

TEST(StateMachineTest, DefaultsAndEmptyCallbacksStaySafe)
{
    Machine machine;
    State* state = new State(Phase::Idle, Phase::Show);
    EXPECT_EQ(state->duration, 1.0f);
    state->setOnEnter(nullptr)->setOnExit(nullptr)->setOnUpdate(nullptr)->setIsFinished(nullptr);
    machine.addState(state);
    machine.addState(new State(Phase::Show, Phase::Show));
    machine.setState(Phase::Idle);
    machine.update(5.0f); // never finished by time alone
    EXPECT_EQ(machine.currentState->id, Phase::Idle);
    EXPECT_FLOAT_EQ(machine.currentState->getProgress(), 5.0f);
    machine.setState(Phase::Show);
    EXPECT_EQ(machine.currentState->id, Phase::Show);
}

TEST(StateMachineTest, DestroyingTheMachineRunsNoExit)
{
    int exits = 0;
    {
        Machine machine;
        machine.addState((new State(Phase::Show, Phase::Show))->setOnExit([&exits](State&) { ++exits; }));
        machine.setState(Phase::Show);
    }
    EXPECT_EQ(exits, 0);
}
