#include "MenuGallery.h"

#include <string>

#include "Director.h"
#include "FileUtils.h"
#include "Label.h"
#include "Layer.h"
#include "Sprite.h"
#include "app/ScreenUtils.h"
#include "menu/BioMenu.h"
#include "menu/BioMenuButton.h"
#include "menu/MenuText.h"
#include "menu/MenuWidgets.h"
#include "menu/TessivarButtonBuilder.h"
#include "menu/TessivarMenuBuilder.h"
#include "menu/TessivarNotificationBuilder.h"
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

MenuGalleryScene::~MenuGalleryScene() = default;

void MenuGalleryScene::onEnter()
{
    BioMenuScene::onEnter();
    notifications = std::make_unique<BioNotificationManager>(rootNode, "bionotificationmanager");
}

void MenuGalleryScene::onExit()
{
    popup.reset();
    notifications.reset();
    BioMenuScene::onExit();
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
    const cocos2d::Vec2 toastAt = polarOffset(30.0f, 0.25f), popupAt = polarOffset(150.0f, 0.25f);
    TessivarButtonBuilder(this)
        .setIcon(GFX_MENU_CONTINUE)
        .setText("Toast")
        .setPosition(toastAt.x, toastAt.y)
        .setOnPress([this](BioMenuButton*, BioInputSource) { showToast("A toast, sliding in from below"); })
        .addTo(mainPage);
    TessivarButtonBuilder(this)
        .setIcon(GFX_MENU_LINK)
        .setText("Popup")
        .setPosition(popupAt.x, popupAt.y)
        .setOnPress([this](BioMenuButton*, BioInputSource) { openPopup(); })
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
    questionPage = makeYesNoMenu(
        this, [](std::string& text) { text = "Is this the menu you were looking for?"; },
        [this](bool yes) { _lastAnswer = yes ? "yes" : "no"; });
    opener->onPress = [this](BioMenuButton* pressed, BioInputSource source) {
        showMenu(questionPage, pressed, true, source);
    };
}

void MenuGalleryScene::showToast(const std::string& text)
{
    if (!notifications)
        return;
    const cocos2d::Size window = cocos2d::Director::getInstance()->getWinSize();
    // The toast's place is worked out in the window; the root sits at its centre.
    notifications->push(TessivarNotificationBuilder()
                            .setText(text, 1.1f)
                            .setIcon(GFX_NOTIFICATION_JOYPAD, cocos2d::Size(0.05f, 0.05f),
                                     cocos2d::Vec2::ANCHOR_MIDDLE_LEFT)
                            .setSpacing(cocos2d::Size(0.03f, 0.03f))
                            .setMargin(cocos2d::Size(0.02f, 0.02f))
                            .setOffset(cocos2d::Vec2(-window.width / 2.0f, -window.height / 2.0f))
                            .setSlideAnimation(TessivarNotificationBuilder::SlideFromOutside)
                            .build(),
                        false, false);
}

void MenuGalleryScene::openPopup()
{
    if (popup && popup->getStateId() != BioMenuPopupStateId::Hidden)
        return;
    popup.reset(BioMenuPopup::create(-1.0f, 0.7f));
    popup->onCreate = [](BioMenuObject* panel) {
        const float side = 0.7f * 0.9f * 0.5f * 1.41421356f * windowDiagonal();
        if (cocos2d::Label* text = makeLabel("A popup. Release Space, Escape, a mouse or gamepad button to close it.",
                                             1.4f)) {
            text->setMaxLineWidth(side);
            panel->node->addChild(text, 100);
        }
    };
    popup->onClosed = [this](BioMenuPopup*, BioInputSource source) {
        static const char* const devices[] = {"nothing", "the mouse", "the keyboard", "a gamepad", "a touch"};
        showToast(std::string("Popup closed by ") + devices[static_cast<int>(source)]);
    };
    popup->show(this);
}

} // namespace showcase
