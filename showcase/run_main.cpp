// A run of the sample arena in a window, for playing the game's run before
// its menus exist: the real application start-up, the real in-game scene,
// keyboard and mouse as the game reads them, plus a virtual gamepad driven
// from keys of this tool's own (the virtual display has no gamepad):
//   F5 plug the pad in, F6 pull it out, I J K L its left stick, U its A button.
// Stand-ins for what the arena's drones and pickups will do (developer keys):
//   P the player collects a plasma pickup, N a drone-marked object appears
//   out of view (its border marker shows), H that object hits the player.
// Esc pauses (Enter resumes, Q leaves); at the end R restarts, Q leaves.
// TESSIVAR_KIND picks the microbe (0 normal, 1 fast, 2 slow), TESSIVAR_ARENA
// the arena file (default sample.bin), TESSIVAR_BOOSTERS the boosters it
// carries, as booster kinds with an optional level, e.g. "13,5:1"
// (Repellent, Reduce Cooldown level 1; the highest level when none is
// given). The special action is on Space.
// TESSIVAR_DRONES=1 adds a spawn point of every drone kind along the top.

#include <cstdlib>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "AudioEngine.h"
#include "Director.h"
#include "EventDispatcher.h"
#include "EventListenerKeyboard.h"
#include "GLView.h"
#include "Layer.h"
#include "Log.h"
#include "VirtualGamepad.h"
#include "app/AppDelegate.h"
#include "app/BoosterSlot.h"
#include "effects/EffectKinds.h"
#include "gameplay/GameDirector.h"
#include "gameplay/RunScenes.h"
#include "gameplay/TessivarScene.h"
#include "objects/ObjectKinds.h"
#include "objects/SpecialAbilitySets.h"
#include "resources/Levels.h"
#include "world/Arena.h"
#include "world/ArenaLoader.h"
#include "world/GameObjectManager.h"
#include "world/ObjectSpecs.h"

namespace {

using Key = cocos2d::EventKeyboard::KeyCode;

showcase::VirtualGamepad pad;
std::set<Key> stickKeys;
TessivarScene* runScene = nullptr;

// A bodiless object of a chosen kind: a plasma pickup to collect, or a
// drone-marked object that deals a drone's hit.
class ShowcaseMark : public GameObject {
public:
    class Spec : public GameObject::Spec {
    public:
        int create(GameDirector* director) const override { return ObjectMakers::make(*this, director, 0); }
        int type = ObjectType::DRONE;
    };
    ShowcaseMark(GameDirector* director, const Spec& spec)
        : GameObject(director, spec.type, spec.type == ObjectType::PICKUP ? ObjectTrait::PICKUP_MARK : ObjectTrait::DAMAGING)
    {
        setPosition(spec.position);
    }
    int getContactDamage(int) override { return getType() == ObjectType::DRONE ? 1 : 0; }
};
int markId = 0;

int makeMark(GameDirector& run, int type, const cocos2d::Vec2& at)
{
    ShowcaseMark::Spec spec;
    spec.type = type;
    spec.position = at;
    return spec.create(&run);
}

// The developer keys of the run: through the player's own collection and
// contact calls, as a pickup or a drone would.
void runDeveloperKey(Key key)
{
    GameDirector* run = runScene ? &runScene->getDirector() : nullptr;
    Player* player = run ? run->getPlayer() : nullptr;
    if (!player)
        return;
    const int playerId = static_cast<int>(player->getId());
    if (key == Key::KEY_P) {
        const int drop = makeMark(*run, ObjectType::PICKUP, player->getPosition());
        player->onPickupCollected(drop, playerId);
        run->getObjectManager()->removeObject(drop);
    } else if (key == Key::KEY_N) {
        markId = makeMark(*run, ObjectType::DRONE, player->getPosition() + cocos2d::Vec2(150.0f, 20.0f));
    } else if (key == Key::KEY_H && run->getObjectManager()->getObject(markId)) {
        player->onContact(nullptr, markId, ObjectType::DRONE, cocos2d::Vec2(1.0f, 0.0f), player->getPosition());
    }
}

void driveStick()
{
    const float x = (stickKeys.count(Key::KEY_L) ? 1.0f : 0.0f) - (stickKeys.count(Key::KEY_J) ? 1.0f : 0.0f);
    const float y = (stickKeys.count(Key::KEY_K) ? 1.0f : 0.0f) - (stickKeys.count(Key::KEY_I) ? 1.0f : 0.0f);
    pad.setLeftStick(x, y);
}

// The pad's keys work in every scene.
void listenForPadKeys()
{
    auto* keys = cocos2d::EventListenerKeyboard::create();
    keys->onKeyPressed = [](Key key, cocos2d::Event*) {
        switch (key) {
        case Key::KEY_F5: cocos2d::log(pad.attach() ? "pad plugged in" : "no virtual pad: %s", SDL_GetError()); break;
        case Key::KEY_F6: pad.detach(); cocos2d::log("pad pulled out"); break;
        case Key::KEY_U: pad.setButton(SDL_CONTROLLER_BUTTON_A, true); break;
        case Key::KEY_I: case Key::KEY_J: case Key::KEY_K: case Key::KEY_L: stickKeys.insert(key); driveStick(); break;
        case Key::KEY_P: case Key::KEY_N: case Key::KEY_H: runDeveloperKey(key); break;
        default: break;
        }
    };
    keys->onKeyReleased = [](Key key, cocos2d::Event*) {
        if (key == Key::KEY_U)
            pad.setButton(SDL_CONTROLLER_BUTTON_A, false);
        if (stickKeys.erase(key))
            driveStick();
    };
    cocos2d::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(keys, -1);
}

// A stand-in for the pause and results screens: a dim veil and two keys.
cocos2d::Scene* makeVeil(TessivarScene* run, bool ended)
{
    auto* scene = cocos2d::Scene::create();
    const cocos2d::Size size = cocos2d::Director::getInstance()->getVisibleSize();
    scene->addChild(cocos2d::LayerColor::create(cocos2d::Color4B(40, 10, 30, 255), size.width, size.height));
    auto* keys = cocos2d::EventListenerKeyboard::create();
    keys->onKeyReleased = [run, ended](Key key, cocos2d::Event*) {
        auto* director = cocos2d::Director::getInstance();
        if (key == Key::KEY_Q) {
            director->popScene();
            run->leaveLevel();
        } else if (ended && key == Key::KEY_R) {
            director->popScene();
            run->restartLevel();
        } else if (!ended && key == Key::KEY_ENTER) {
            director->popScene();
            cocos2d::experimental::AudioEngine::resumeAll();
            run->getDirector().setState(GameState::WARM_UP, true);
        }
    };
    scene->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, scene);
    return scene;
}

// The boosters named in TESSIVAR_BOOSTERS that some slot offers the kind.
std::vector<const Booster*> chosenBoosters(int kind)
{
    std::vector<const Booster*> chosen;
    const char* list = std::getenv("TESSIVAR_BOOSTERS");
    std::istringstream entries(list ? list : "");
    for (std::string entry; std::getline(entries, entry, ',');) {
        const size_t colon = entry.find(':');
        const int type = std::atoi(entry.substr(0, colon).c_str());
        const int level = colon == std::string::npos ? 2 : std::atoi(entry.substr(colon + 1).c_str());
        const Booster* found = nullptr;
        for (const BoosterSlot* slot : boosterSlots)
            if (const BoosterTable* table = slot->allowedBoosters(static_cast<BacteriaType>(kind)))
                if (auto it = table->find(static_cast<BoosterType>(type)); it != table->end())
                    for (const Booster* booster : it->second)
                        if (!found || booster->level <= level)
                            found = booster;
        if (found) {
            chosen.push_back(found);
            cocos2d::log("booster: %s, level %d", boosterName(found->kind).first.c_str(), found->level);
        } else {
            cocos2d::log("no booster %s for this microbe", entry.c_str());
        }
    }
    return chosen;
}

// One spawn point of each drone kind across the arena's upper half.
void addDroneNests(Arena* arena)
{
    const char* kinds[] = {"MINE", "DOT", "SLEEPER", "HOPPER", "HUNTER"};
    for (int i = 0; i < 5; ++i) {
        auto* nest = new SpawnPointSpec(-60.0f + 30.0f * static_cast<float>(i), 45.0f,
                                        std::unique_ptr<DroneSpec>(ArenaLoader::makeDroneSpec(kinds[i])));
        nest->concurrentCountLimit = 2;
        nest->spawnDelay = 3.0f;
        nest->initialDelay = 1.0f;
        arena->specs.push_back(nest);
    }
}

void startRun()
{
    // TESSIVAR_ARENA names another packed arena ("hazards.bin").
    const char* file = std::getenv("TESSIVAR_ARENA");
    static Level sample(file && *file ? file : "sample.bin", "Sample", Gfx("thumb.webp"), 0, 0, 0, 0);
    Arena* arena = ArenaLoader::load(&sample);
    if (!arena || arena->failed()) {
        cocos2d::log("the sample arena did not load: %s", arena ? arena->getFailureReason().c_str() : "");
        cocos2d::Director::getInstance()->end();
        return;
    }
    if (const char* drones = std::getenv("TESSIVAR_DRONES"); drones && std::atoi(drones) != 0)
        addDroneNests(arena);
    const char* kindName = std::getenv("TESSIVAR_KIND");
    const int kind = kindName ? std::atoi(kindName) : 0;
    Player::Spec* player = makeSpecialAbilitySpecs(kind, chosenBoosters(kind));
    runScenes.makePauseScene = [](TessivarScene* run) { return makeVeil(run, false); };
    runScenes.makeResultsScene = [](TessivarScene* run) { return makeVeil(run, true); };
    listenForPadKeys();
    registerObjectKind<ShowcaseMark>();
    runScene = TessivarScene::create(arena, 2, player);
    cocos2d::Director::getInstance()->runWithScene(runScene);
}

// The game's own start-up in a plain window of a fixed size.
class RunShowcase : public AppDelegate {
public:
    RunShowcase() : AppDelegate(startRun) {}
    bool applicationDidFinishLaunching() override
    {
        auto* view = cocos2d::GLViewImpl::createWithRect("Tessivar run", cocos2d::Rect(0, 0, 1024, 640), 1.0f);
        if (!view)
            return false;
        cocos2d::Director::getInstance()->setOpenGLView(view);
        return AppDelegate::applicationDidFinishLaunching();
    }
};

} // namespace

int main()
{
    registerEffectKinds();
    registerObjectKinds();
    int result;
    {
        RunShowcase app;
        result = app.run();
    }
    pad.detach();
    return result;
}
