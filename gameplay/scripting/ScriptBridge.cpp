#include "gameplay/scripting/ScriptBridge.h"

namespace {
GameDirector* scriptDirector = nullptr;
} // namespace

void ScriptBridge::start(GameDirector* director, const std::string&)
{
    stop();
    scriptDirector = director;
}

void ScriptBridge::update(float) {}

void ScriptBridge::stop() { scriptDirector = nullptr; }

GameDirector* ScriptBridge::getDirector() { return scriptDirector; }
