#pragma once

#include <cstdint>

#include "menu/BioMenuItem.h"
#include "screens/TessivarMenuScene.h"

class TessivarScene;
struct Gfx;
struct Level;

// The trophies by rank: bronze, silver, gold.
extern const Gfx* const trophyIcons[3];

// The screen that ends every run, won or lost. Building it records the run
// (level completion, best score, plasma), then shows the title, the score,
// the plasma earned counting up, the health and time bonuses, the trophy,
// and Exit, Restart and, when the next level is open, Next.
class GameOverScene : public TessivarMenuScene {
public:
    // What one run comes to, worked out once when the screen is built.
    struct Result {
        bool won = false;
        // Never below 0: scripts may award negative points, which cost
        // nothing and earn nothing.
        int32_t total = 0;
        bool newBest = false;
        int collected = 0; // plasma pickups of the run
        int bonus = 0;     // plasma paid for the score: 2 % of the total
        Level* nextLevel = nullptr;
        bool plasmaEarned() const { return collected + bonus > 0; }
    };

    // Autoreleased; the run pushes it over itself.
    static GameOverScene* create(TessivarScene* run);

    // Records the run, then builds and shows the page.
    void buildMenu() override;

    // Completion, best score and plasma credit of the run, in that order.
    static Result recordRun(TessivarScene* run);

    // Back to the menu the run was started from.
    void leave();
    // The run starts again, played with the device that pressed.
    void restart(BioInputSource source);
    // Back to the menu, with the next level chosen for the shop's Start.
    void playNext(Level* next);

    TessivarScene* gameScene; // not retained: it lies below on the stack
    Result result;

protected:
    explicit GameOverScene(TessivarScene* run);
};

// An item swelling by `amplitude` (a fraction of its size) and back once
// every `period` seconds, `cycles` times after `delay` seconds, then gently
// (3 %) for ever.
BioMenuItem::Animation makePulseAnimation(float amplitude, float delay, float period, float cycles);
