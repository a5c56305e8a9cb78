#pragma once

#include <string>

class GameDirector;

// The director's road to the arena's script. One script runs at a time: the
// scene starts it with the level (before any object exists) and stops it
// when the level stops. For now no script is run; the calls only keep the
// director that scripts act on (tutorial popups find it here).
class ScriptBridge {
public:
    static void start(GameDirector* director, const std::string& script);
    // The script's update, with the simulated time of the frame.
    static void update(float dt);
    // Closes the script; a second stop does nothing.
    static void stop();
    // The director of the running script, null when none runs.
    static GameDirector* getDirector();
};
