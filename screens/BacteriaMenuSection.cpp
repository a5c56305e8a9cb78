#include "screens/BacteriaMenuSection.h"

BacteriaMenuSection::BacteriaMenuSection(MainMenuScene* owner) : scene(owner) {}
