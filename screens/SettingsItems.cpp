#include "screens/SettingsItems.h"

#include <cmath>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "Director.h"
#include "GLView.h"
#include "Label.h"
#include "Node.h"
#include "app/AppDelegate.h"
#include "app/AudioManager.h"
#include "app/SettingsStore.h"
#include "menu/BioMenu.h"
#include "menu/BioMenuButton.h"
#include "menu/MenuText.h"
#include "menu/MenuWidgets.h"
#include "menu/TessivarButtonBuilder.h"
#include "menu/TessivarMenuBuilder.h"
#include "menu/TessivarStyle.h"
#include "resources/Images.h"
#include "resources/Sounds.h"

namespace {

// Where the parts of an options page go (window diagonals, degrees).
const cocos2d::Vec2 titlePosition(0.05f, 0.132f);
const cocos2d::Rect decorationArea(-0.264f, -0.033f, 0.308f, 0.121f);
constexpr float itemBaseAngle = 300.0f;
constexpr float itemRadius = 0.22f;
constexpr float backAngle = 215.0f;
// The resolution page's note when the screen is too small for every size.
const cocos2d::Vec2 notePosition(0.05f, 0.098f);
constexpr float noteSize = 1.0f;

const std::map<const Gfx*, int> sfxIcons = {
    {&GFX_MENU_SFX_VOLUME_0, 0},
    {&GFX_MENU_SFX_VOLUME_1, 1},
    {&GFX_MENU_SFX_VOLUME_2, 2},
    {&GFX_MENU_SFX_VOLUME_3, 3},
};
const std::map<const Gfx*, int> musicIcons = {
    {&GFX_MENU_MUSIC_VOLUME_0, 0},
    {&GFX_MENU_MUSIC_VOLUME_1, 1},
    {&GFX_MENU_MUSIC_VOLUME_2, 2},
    {&GFX_MENU_MUSIC_VOLUME_3, 3},
};

// Shows the icon of `level` in the button's icon container (hiding `shown`).
void swapLevelIcon(BioMenuButton* button, int shown, int level)
{
    cocos2d::Node* container = button->node ? button->node->getChildByTag(menu_tags::buttonIcons) : nullptr;
    if (!container)
        return;
    if (cocos2d::Node* old = container->getChildByTag(shown))
        old->setVisible(false);
    if (cocos2d::Node* now = container->getChildByTag(level))
        now->setVisible(true);
}

void addVolumeItem(BioMenuScene* scene, BioMenu* menu, const cocos2d::Vec2& position,
                   const std::map<const Gfx*, int>& icons, std::function<int()> level, std::string text,
                   BioMenuButton::PressCallback press)
{
    TessivarButtonBuilder(scene)
        .setStateIcons(icons, std::move(level))
        .setPosition(position.x, position.y)
        .setText(std::move(text))
        .setOnPress(std::move(press))
        .addTo(menu);
}

// The caption of the size the window has now is drawn in green.
void markCurrentSize(BioMenuObject* object)
{
    cocos2d::Label* label = static_cast<BioMenuButton*>(object)->label;
    if (!label)
        return;
    label->setTextColor(greenTextColor);
    label->enableOutline(greenOutlineColor, label->getOutlineSize());
}

// One window size of the resolution page; `rank` 0, 1, 2 from the smallest
// listed size sets its icon's size. The current size is marked and stays
// out of the picking.
void addSizeButton(BioMenuScene* scene, BioMenu* menu, const cocos2d::Vec2& position, std::string text, int rank,
                   bool current, BioMenuButton::PressCallback press)
{
    TessivarButtonBuilder builder(scene);
    builder.setIcon(GFX_MENU_CHANGE_RESOLUTION);
    // The larger the resolution, the larger its icon.
    builder.iconSize = (static_cast<float>(rank) * 0.35f * 0.5f + 0.65f) * 0.4f;
    builder.setText(std::move(text))
        .setOnPress(std::move(press))
        .setNoDefaultSelection(current)
        .setPosition(position.x, position.y);
    if (current)
        builder.addOnCreate(markCurrentSize);
    builder.addTo(menu);
}

} // namespace

BioMenu* buildOptionsMenu(BioMenuScene* scene, BioMenuButton* opener, std::string title, int decorations,
                          const std::list<OptionItemFactory>& items)
{
    BioMenu* menu = TessivarMenuBuilder(scene).build(opener);

    BioMenuItemBuilder(scene)
        .setPosition(titlePosition.x, titlePosition.y)
        .setAnimation(defaultItemAnimation)
        .setOnCreate([title = std::move(title)](BioMenuObject* item) { addTitleLabel(title, item); })
        .addTo(menu);

    addFloatingDecorations(scene, menu, decorationArea, decorations);

    std::vector<cocos2d::Vec2> positions;
    ringSlotOffsets(positions, static_cast<int>(items.size()), itemBaseAngle, itemRadius);
    int k = 0;
    for (const OptionItemFactory& factory : items) {
        // The arc has room for six; a longer list is cut there.
        if (k >= static_cast<int>(positions.size()))
            break;
        factory(scene, menu, positions[k], k);
        ++k;
    }

    const cocos2d::Vec2 back = polarOffset(backAngle, itemRadius);
    TessivarButtonBuilder(scene).makeBackButton().setPosition(back.x, back.y).addTo(menu);
    return menu;
}

void addSfxVolumeItem(BioMenuScene* scene, BioMenu* menu, const cocos2d::Vec2& position, int)
{
    addVolumeItem(scene, menu, position, sfxIcons, [] { return effectsLevel; }, "SFX", cycleSfxLevel);
}

void addMusicVolumeItem(BioMenuScene* scene, BioMenu* menu, const cocos2d::Vec2& position, Music* music)
{
    addVolumeItem(scene, menu, position, musicIcons, [] { return musicLevel; }, "Music",
                  [music](BioMenuButton* button, BioInputSource source) { cycleMusicLevel(music, button, source); });
}

void cycleSfxLevel(BioMenuButton* button, BioInputSource)
{
    const int before = effectsLevel;
    setEffectsLevel((before + 1) % 4);
    swapLevelIcon(button, before, effectsLevel);
}

void cycleMusicLevel(Music* music, BioMenuButton* button, BioInputSource)
{
    const int before = musicLevel;
    setMusicLevel((before + 1) % 4);
    swapLevelIcon(button, before, musicLevel);
    if (music && before == 0)
        playMusic(music);
}

int isFullscreen()
{
    cocos2d::GLView* view = cocos2d::Director::getInstance()->getOpenGLView();
    return view && view->isFullscreen() ? 1 : 0;
}

void refreshFullscreenLabel(BioMenuButton* button)
{
    button->setText(isFullscreen() ? "Windowed" : "Fullscreen");
}

void addFullscreenToggle(BioMenuScene* scene, BioMenu* menu, const cocos2d::Vec2& position, int)
{
    std::map<const Gfx*, int> icons;
    for (const auto& [flag, image] : fullscreenIcons)
        icons[image] = flag ? 1 : 0;
    TessivarButtonBuilder(scene)
        .setStateIcons(icons, isFullscreen)
        .addOnCreate([](BioMenuObject* object) { refreshFullscreenLabel(static_cast<BioMenuButton*>(object)); })
        .setPosition(position.x, position.y)
        .setText("Windowed")
        .setOnPress(toggleFullscreen)
        .addTo(menu);
}

void toggleFullscreen(BioMenuButton*, BioInputSource)
{
    // The opposite of the window's actual mode, whatever was stored.
    SettingsStore::setBool("fullscreen_enabled", !isFullscreen());
    SettingsStore::setBool("enter_settings_screen", true);
    restartApplication();
}

std::string resolutionText(const int& index)
{
    const cocos2d::Rect r = resolutionForIndex(index);
    return sizeText(static_cast<int>(std::lround(r.size.width)), static_cast<int>(std::lround(r.size.height)));
}

BioMenu* buildResolutionMenu(BioMenuScene* scene, BioMenuButton* opener)
{
    cocos2d::GLView* view = cocos2d::Director::getInstance()->getOpenGLView();
    return buildResolutionMenu(scene, opener, view ? view->getLargestWindowSize() : cocos2d::Size::ZERO);
}

BioMenu* buildResolutionMenu(BioMenuScene* scene, BioMenuButton* opener, const cocos2d::Size& room)
{
    const int stored = SettingsStore::getInt("screen_resolution", 0);
    // A stored size the display can't show opened as the largest that fits:
    // that one is the current size.
    const std::optional<int> opened = fittingResolution(stored, room);
    std::list<OptionItemFactory> items;
    if (opened) {
        const int current = *opened;
        for (int choice = 0; choice < resolutionCount; ++choice) {
            if (!resolutionFits(choice, room))
                continue; // it would hang off the screen
            items.push_back([choice, current](BioMenuScene* s, BioMenu* m, const cocos2d::Vec2& p, int index) {
                addResolutionChoice(choice, current, s, m, p, index);
            });
        }
    } else {
        // The window has the largest size that fits: the one entry.
        const cocos2d::Size size = windowRectFor(stored, room).size;
        items.push_back([size](BioMenuScene* s, BioMenu* m, const cocos2d::Vec2& p, int) {
            addSizeButton(s, m, p, sizeText(static_cast<int>(size.width), static_cast<int>(size.height)),
                          resolutionCount - 1, true, nullptr);
        });
    }
    BioMenu* menu = buildOptionsMenu(scene, opener, "RESOLUTION", 4, items);
    if (!opened) {
        const std::string note = "This screen is too small for " + resolutionText(0);
        BioMenuItemBuilder(scene)
            .setPosition(notePosition.x, notePosition.y)
            .setAnimation(defaultItemAnimation)
            .setOnCreate([note](BioMenuObject* item) {
                if (item->node)
                    if (cocos2d::Label* label = makeLabel(note, noteSize, cocos2d::TextHAlignment::RIGHT))
                        item->node->addChild(label);
            })
            .addTo(menu);
    }
    return menu;
}

void addResolutionChoice(int choice, int current, BioMenuScene* scene, BioMenu* menu, const cocos2d::Vec2& position,
                         int)
{
    // Sizes the screen has no room for are left out, so the choice, not
    // its place in the list, names the size.
    addSizeButton(scene, menu, position, resolutionText(choice), choice, choice == current,
                  [choice, current](BioMenuButton* button, BioInputSource source) {
                      applyResolution(choice, current, choice, button, source);
                  });
}

void applyResolution(int choice, int current, int index, BioMenuButton*, BioInputSource)
{
    if (choice == current)
        return;
    SettingsStore::setInt("screen_resolution", index);
    SettingsStore::setBool("enter_resolution_screen", true);
    restartApplication();
}
