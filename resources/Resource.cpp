/*
 * Gives the resource kinds their behaviour: the base class keeps a name and does nothing on load
 * or unload, images and sounds override that to reach the engine's caches, and a popup picks
 * between fixed and computed text.
 */
#include "resources/Resource.h"

#include <utility>

#include "Director.h"
#include "TextureCache.h"
#include "app/AudioManager.h"

Resource::Resource(std::string name) : name(std::move(name)) {}

// Pure virtual in the class, yet it needs this body because derived destructors call it.
Resource::~Resource() = default;

void Resource::load() {}

void Resource::unload() {}

std::string Resource::getName() const
{
    return name;
}

// Renaming a resource changes its key, so progress stored under the old name is no longer found.
std::string Resource::getStorageKey() const
{
    return "grp.tessivar." + name;
}

Gfx::Gfx(std::string name) : Resource(std::move(name)) {}

void Gfx::load()
{
    cocos2d::Director::getInstance()->getTextureCache()->addImage(name);
}

void Gfx::unload()
{
    cocos2d::Director::getInstance()->getTextureCache()->removeTextureForKey(name);
}

Sound::Sound(std::string name) : Resource(std::move(name)) {}

void Sound::load()
{
    preloadEffect(*this);
}

Music::Music(std::string name) : Resource(std::move(name)) {}

Shape::Shape(std::string name) : Resource(std::move(name)) {}

Popup::Popup(const Gfx& icon, const char* text) : Resource(icon.name), text(text) {}

Popup::Popup(const char* text) : Resource(std::string()), text(text) {}

Popup::Popup(TextFunction textFunction) : Resource(std::string()), textFunction(std::move(textFunction)) {}

std::string Popup::getText(GameDirector* director) const
{
    // A text function wins over `text`, which is empty in a popup built from one.
    if (textFunction)
        return textFunction(director);
    return text;
}
