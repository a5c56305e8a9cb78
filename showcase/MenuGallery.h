#pragma once

#include "menu/BioMenuScene.h"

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

    // What the question was last answered: "", "yes" or "no".
    const char* getLastAnswer() const { return _lastAnswer; }

    BioMenu* mainPage = nullptr;
    BioMenu* subPage = nullptr;
    BioMenu* questionPage = nullptr;

private:
    void buildMainPage();
    void buildSubPage(BioMenuButton* opener);
    void buildQuestion(BioMenuButton* opener);

    const char* _lastAnswer = "";
};

} // namespace showcase
