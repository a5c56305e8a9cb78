#pragma once

#include <memory>
#include <string>

#include "menu/BioMenuScene.h"
#include "menu/BioMenuPopup.h"
#include "menu/BioNotificationManager.h"

class BioMenuButton;

namespace showcase {

// The menu toolkit in the game's look, for looking at and driving by hand:
// a ring of buttons whose first zooms into a page of its own (with a back
// button), a yes/no question fading in over the page, and an exit. It
// reads the game's images and font from the built data tree.
class MenuGalleryScene : public BioMenuScene {
public:
    // Adds the image, font and sound search paths first.
    static MenuGalleryScene* create();

    MenuGalleryScene();
    ~MenuGalleryScene() override;

    void onEnter() override;
    void onExit() override;

    // What the question was last answered: "", "yes" or "no".
    const char* getLastAnswer() const { return _lastAnswer; }

    BioMenu* mainPage = nullptr;
    BioMenu* subPage = nullptr;
    BioMenu* questionPage = nullptr;
    // Toasts play on the menu root while the scene is on screen.
    std::unique_ptr<BioNotificationManager> notifications;
    std::unique_ptr<BioMenuPopup> popup;

private:
    void buildMainPage();
    void buildSubPage(BioMenuButton* opener);
    void buildQuestion(BioMenuButton* opener);
    // Slides a toast in from below the window.
    void showToast(const std::string& text);
    void openPopup();

    const char* _lastAnswer = "";
};

} // namespace showcase
