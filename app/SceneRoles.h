#pragma once

// What the application needs to know about the scenes it meets when the
// window goes to the background or comes back. The scenes themselves live
// higher up (the in-game scene in gameplay/, the main menu in screens/) and
// take on these roles, so the application never includes their headers.

// A scene that runs a game: it knows the game's state and can pause it.
class GameSceneRole {
public:
    // The game director's state: 0 paused, 1 playing, 2 won, 3 lost,
    // 4 warm-up.
    virtual int getGameState() const = 0;
    // Pauses the game and opens the pause menu (nothing when it is paused
    // already or has no player).
    virtual void pauseGame() = 0;

protected:
    ~GameSceneRole() = default;
};

// The main menu: coming back to the foreground there resumes all audio;
// every other scene resumes its own sounds when it goes on.
class MainMenuRole {
public:
    virtual ~MainMenuRole() = default;
};
