#pragma once

#include <string>

#include "gameplay/scripting/ScriptLimits.h"
#include "world/BroadPhaseWork.h"

class GameDirector;
struct lua_State;

// The director's road to the arena's script. One script runs at a time: the
// scene starts it with the level (before any object exists, so the
// script's spawn listeners hear every object) and stops it when the level
// stops; a restart gets a fresh Lua state, so no script global survives it.
// The script sees the tables of the script interface (ScriptBindings.h) and
// can require the game's seven Lua modules; its init runs once, its update
// every frame, and the callbacks it registers hear the objects' events.
//
// Scripts come from arena files, so nothing a script does may crash, hang
// or escape the game: the state is sandboxed and bounded (ScriptLimits.h),
// every call into it is protected, and a script error is dropped, counted
// and logged while play goes on. All of a frame's calls share one budget; a
// script that spends it, or takes more than its frame budget in most
// frames, is stopped for the rest of the run.
class ScriptBridge {
public:
    // The game's work each contact a script's request starts in a physics
    // step (a block shut over drones, objects made) costs it: about what
    // making one, stepping it and dropping it take a step on a busy machine
    // in the optimised build (a step that meets 12,000 new ones takes 40 to
    // 65 ms there). Counted, not timed, so a script is judged alike on any
    // machine. A step takes at most 4,000 new contacts from changes asked
    // for (GameObjectManager::StepBounds): 20 ms of a frame's work, and
    // shutting blocks over a crowd in every other frame asks for 0.6 s a
    // second, past the half second the last second of play may take.
    static constexpr double kContactSeconds = 5e-6 * ScriptLimits::kBuildSlowdown;
    // The same for each pair the step's broad phase meets and each entry of
    // a contact list it walks for one: some 70 ns on a busy machine, where
    // a body holding thousands of contacts makes every pair that meets it
    // walk them all.
    static constexpr double kPairSeconds = 7e-8 * ScriptLimits::kBuildSlowdown;
    static double physicsSeconds(const PhysicsWork& work)
    {
        return static_cast<double>(work.contacts) * kContactSeconds + static_cast<double>(work.pairs) * kPairSeconds;
    }

    static void start(GameDirector* director, const std::string& script);
    // The script's update, with the simulated time of the frame, and the
    // time the frame took to show, whatever the slow motion (the same as
    // dt when not given), by which its limits over the last second of play
    // are judged.
    static void update(float dt, float frameSeconds = -1.0f);
    // Closes the script; a second stop does nothing.
    static void stop();
    // The director of the running script, null when none runs.
    static GameDirector* getDirector();

    // Limits for the scripts started from now on.
    static void setLimits(const ScriptLimits::Settings& settings);
    static const ScriptLimits::Settings& getLimits();

    // ---- for the bindings, tests and tools ----
    // The open state, or null.
    static lua_State* getState();
    // True once the script was stopped for running out of its budgets.
    static bool isHalted();
    // Calls into the script (updates, callbacks, events) not made since the
    // start because it was stopped or its frame's budget was spent.
    static long getDroppedCallCount();
    // Script errors dropped since the last start, and the last message.
    static long getDroppedErrorCount();
    static const std::string& getLastError();
    // Callbacks registered for the object, over all events.
    static int countRegistrations(int id);
    static int countSpawnListeners();
};
