#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

#include "Log.h"

// A small state machine for timed phases (pickups, menu scenes, popups, the
// notification queue). The owner embeds it, files its states once, picks
// the first one with setState and drives it from its own per-frame update.
// A state ends only when its own finish test says so; the duration only
// scales the progress value it is given.
template <typename StateId>
class StateMachine {
public:
    class State {
    public:
        using Callback = std::function<void(State&)>;
        using UpdateCallback = std::function<void(State&, float dt, float progress)>;
        using FinishTest = std::function<bool(State&, float progress)>;

        State(StateId stateId, StateId next)
            : id(stateId), nextId(next)
        {
        }

        State* setOnEnter(Callback callback)
        {
            onEnter = orDefault(std::move(callback), [](State&) {});
            return this;
        }
        State* setOnExit(Callback callback)
        {
            onExit = orDefault(std::move(callback), [](State&) {});
            return this;
        }
        State* setOnUpdate(UpdateCallback callback)
        {
            onUpdate = orDefault(std::move(callback), [](State&, float, float) {});
            return this;
        }
        State* setIsFinished(FinishTest test)
        {
            isFinished = orDefault(std::move(test), [](State&, float) { return false; });
            return this;
        }
        State* setDuration(float seconds)
        {
            duration = seconds;
            return this;
        }

        float getProgress() const { return elapsedTime / duration; }

        StateId id;
        StateId nextId;
        Callback onEnter = [](State&) {};
        Callback onExit = [](State&) {};
        UpdateCallback onUpdate = [](State&, float, float) {};
        // Without a test of its own a state waits for someone to call setState.
        FinishTest isFinished = [](State&, float) { return false; };
        StateMachine* ownerMachine = nullptr;
        float duration = 1.0f;
        float elapsedTime = 0.0f;

    private:
        // Callables stay callable: an empty one puts the default back.
        template <typename F, typename D>
        static F orDefault(F f, D fallback)
        {
            return f ? f : F(fallback);
        }
    };

    // Hears every entry, exit and update of the owner's machine.
    class Listener {
    public:
        virtual void onStateEnter(StateId id) = 0;
        virtual void onStateExit(StateId id) = 0;
        virtual void onStateUpdate(StateId id, float dt) = 0;

    protected:
        ~Listener() = default;
    };

    StateMachine() = default;
    StateMachine(const StateMachine&) = delete;
    StateMachine& operator=(const StateMachine&) = delete;

    // Leaving by destruction runs no exit callback and tells nobody.
    ~StateMachine()
    {
        for (auto& entry : stateMap)
            delete entry.second;
    }

    // The machine owns the state from here on. An id is filed once: a second
    // state for an id already filed is dropped.
    void addState(State* state)
    {
        if (!state)
            return;
        if (!stateMap.emplace(state->id, state).second)
            delete state;
    }

    // Switches to the state filed under id and passes straight through every
    // state that is finished the moment it is entered. Asking for the state
    // that is already current changes nothing (its time keeps running), and
    // an id with no state is ignored. One call enters each state at most
    // once: a ring of states that are all finished on entry stops (with a
    // log line) in the last state entered instead of spinning for ever.
    void setState(StateId id)
    {
        auto found = stateMap.find(id);
        if (found == stateMap.end())
            return;
        if (currentState && currentState->id == id)
            return;
        if (chainDepth == 0)
            chainVisited.clear();
        if (std::find(chainVisited.begin(), chainVisited.end(), id) != chainVisited.end()) {
            cocos2d::log("StateMachine: state %d would be entered twice in one change; staying in state %d",
                         static_cast<int>(id), currentState ? static_cast<int>(currentState->id) : -1);
            return;
        }
        chainVisited.push_back(id);
        ChainDepth depth(chainDepth);
        if (currentState) {
            State* leaving = currentState;
            leaving->onExit(*leaving);
            leaving->ownerMachine = nullptr;
            if (stateListener)
                stateListener->onStateExit(leaving->id);
        }
        State* entering = found->second;
        currentState = entering;
        entering->ownerMachine = this;
        entering->elapsedTime = 0.0f;
        entering->onEnter(*entering);
        if (stateListener)
            stateListener->onStateEnter(currentState->id);
        finishIfDone();
    }

    // Advances the current state by dt seconds; a finished state hands over
    // to its successor, which starts from zero (surplus time is dropped).
    void update(float dt)
    {
        if (!currentState)
            return;
        State* state = currentState;
        state->elapsedTime += dt;
        state->onUpdate(*state, dt, state->getProgress());
        if (stateListener)
            stateListener->onStateUpdate(currentState->id, dt);
        finishIfDone();
    }

    State* getCurrentState() const { return currentState; }
    void setListener(Listener* listener) { stateListener = listener; }

    std::map<StateId, State*> stateMap;
    State* currentState = nullptr;
    Listener* stateListener = nullptr; // not owned

private:
    // Counts the setState calls in progress, also through exceptions.
    struct ChainDepth {
        explicit ChainDepth(int& depth) : value(depth) { ++value; }
        ~ChainDepth() { --value; }
        int& value;
    };

    // The states entered since the outermost setState call began.
    std::vector<StateId> chainVisited;
    int chainDepth = 0;

    // Callbacks may have switched states: always ask the state current now.
    void finishIfDone()
    {
        State* state = currentState;
        if (state && state->isFinished(*state, state->getProgress()))
            setState(state->nextId);
    }
};
