#pragma once

// The game's resources: every image, sound, music track, physics shape and
// tutorial text is a global object of one of the kinds below, built before
// main runs and alive until exit. Code names the global it needs; there is
// no registry. Levels and worlds, also resources, live in Levels.h.

#include <functional>
#include <string>

class GameDirector;

struct Resource {
    explicit Resource(std::string name);
    virtual ~Resource() = 0;
    // Brings the data into the engine's cache; most kinds have nothing to
    // bring in.
    virtual void load();
    virtual void unload();

    std::string getName() const;
    // The key the player's progress for this resource is stored under.
    std::string getStorageKey() const;

    std::string name;
};

// An image file. A value type: copies (a level's thumbnail, an icon built
// from a popup's name) act on the same texture-cache entry as the global.
struct Gfx : Resource {
    explicit Gfx(std::string name);
    // Reads the image into the texture cache; an unreadable file is left
    // to fail where it is drawn.
    void load() override;
    void unload() override;
};

// A sound effect; loading plays it once, silently, so the audio engine
// holds it decoded before it is first heard.
struct Sound : Resource {
    explicit Sound(std::string name);
    void load() override;
};

// A music track, streamed when played: nothing to load up front.
struct Music : Resource {
    explicit Music(std::string name);
};

// A physics outline file, read on demand by the shape cache.
struct Shape : Resource {
    explicit Shape(std::string name);
};

// A tutorial text, with an optional icon whose file name is `name`.
struct Popup : Resource {
    using TextFunction = std::function<std::string(GameDirector*)>;

    Popup(const Gfx& icon, const char* text);
    explicit Popup(const char* text);
    explicit Popup(TextFunction textFunction);

    // The text to show: built now when the popup has a text function.
    std::string getText(GameDirector* director) const;

    std::string text;
    TextFunction textFunction;
};
