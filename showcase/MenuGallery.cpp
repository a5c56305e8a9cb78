#include "MenuGallery.h"

#include "Director.h"
#include "FileUtils.h"
#include "Label.h"
#include "Layer.h"
#include "Sprite.h"
#include "menu/BioMenu.h"
#include "menu/BioMenuButton.h"
#include "menu/MenuText.h"
#include "menu/TessivarButtonBuilder.h"
#include "menu/TessivarMenuBuilder.h"
#include "resources/Images.h"

namespace showcase {

namespace {

// The menus' pale backdrop.
const cocos2d::Color4B backdrop(224, 219, 223, 255);

} // namespace

MenuGalleryScene* MenuGalleryScene::create()
{
    cocos2d::FileUtils* files = cocos2d::FileUtils::getInstance();
    for (const char* path : {"fonts", "sfx", "gfx"})
        files->addSearchPath(path);
    auto* scene = new MenuGalleryScene();
    scene->autorelease();
    return scene;
}

MenuGalleryScene::MenuGalleryScene()
{
    addChild(cocos2d::LayerColor::create(backdrop), 0);
    buildMainPage();
    showMenu(mainPage, nullptr, false, BioInputSource::None);
}

void MenuGalleryScene::buildMainPage()
{
    mainPage = TessivarMenuBuilder(this).build(nullptr);
    BioMenuButton* zoom = TessivarButtonBuilder(this)
                              .setIcon(GFX_MENU_SETTINGS_BUTTON)
                              .setText("Submenu")
                              .setPosition(polarOffset(90.0f, 0.25f).x, polarOffset(90.0f, 0.25f).y)
                              .addTo(mainPage);
    BioMenuButton* ask = TessivarButtonBuilder(this)
                             .setIcon(GFX_MENU_ACCEPT)
                             .setText("Question")
                             .setPosition(polarOffset(210.0f, 0.25f).x, polarOffset(210.0f, 0.25f).y)
                             .addTo(mainPage);
    TessivarButtonBuilder(this)
        .setIcon(GFX_MENU_EXIT)
        .setText("Exit")
        .setPosition(polarOffset(330.0f, 0.25f).x, polarOffset(330.0f, 0.25f).y)
        .setOnPress([](BioMenuButton*, BioInputSource) { cocos2d::Director::getInstance()->end(); })
        .addTo(mainPage);
    buildSubPage(zoom);
    buildQuestion(ask);
}

void MenuGalleryScene::buildSubPage(BioMenuButton* opener)
{
    subPage = TessivarMenuBuilder(this).build(opener);
    // Two icons take turns on the first button.
    TessivarButtonBuilder turns(this);
    turns.icons = {GFX_MENU_INFECT.getName(), GFX_MENU_SURVIVAL.getName()};
    turns.setText("Modes").setPosition(-0.15f, 0.1f).addTo(subPage);
    TessivarButtonBuilder(this).setIcon(GFX_MENU_RESTART).setText("Restart").setPosition(0.15f, 0.1f).addTo(subPage);
    TessivarButtonBuilder(this).makeBackButton().setSize(0.1f).setPosition(0.0f, -0.22f).addTo(subPage);
}

void MenuGalleryScene::buildQuestion(BioMenuButton* opener)
{
    questionPage = TessivarMenuBuilder(this)
                       .setBackground(cocos2d::SpriteExt::create(GFX_MENU_ALPHA_BACKGROUND.getName()))
                       .setOverlay(true)
                       .setSize(1.0f)
                       .setTransitionDuration(0.5f)
                       .build(opener);
    BioMenuItemBuilder(this)
        .setOnCreate([](BioMenuObject* item) {
            const cocos2d::Size win = cocos2d::Director::getInstance()->getWinSize();
            if (cocos2d::Label* text = makeLabel("Is this the menu you were looking for?", 1.6f,
                                                 cocos2d::TextHAlignment::CENTER,
                                                 cocos2d::Size(0.75f * win.width, 0.5f * win.height)))
                item->getNode()->addChild(text, 20);
        })
        .addTo(questionPage);
    auto answer = [this](bool yes) {
        return [this, yes](BioMenuButton*, BioInputSource source) {
            _lastAnswer = yes ? "yes" : "no";
            goBack(nullptr, source, nullptr);
        };
    };
    const cocos2d::Vec2 no = polarOffset(215.0f, 0.22f), yes = polarOffset(325.0f, 0.22f);
    TessivarButtonBuilder(this).setIcon(GFX_MENU_EXIT).setText("No").setPosition(no.x, no.y).setOnPress(answer(false)).addTo(questionPage);
    TessivarButtonBuilder(this).setIcon(GFX_MENU_ACCEPT).setText("Yes").setPosition(yes.x, yes.y).setOnPress(answer(true)).addTo(questionPage);
}

} // namespace showcase
