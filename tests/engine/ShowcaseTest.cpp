#include "EngineFixture.h"

#include <SDL_image.h>

#include <algorithm>

#include "Showcase.h"

using namespace cocos2d;

class ShowcaseTest : public EngineFixture {
protected:
    Size windowSize() const override { return Size(320, 240); }
};

TEST_F(ShowcaseTest, RendersHeadlessToAPngThatShowsTheScene)
{
    runScene(showcase::ShowcaseScene::create(0, false));
    advance(30);
    const std::string png = tempDir() + "/showcase.png";
    ASSERT_TRUE(saveFrame(png));

    SDL_Surface* loaded = IMG_Load(png.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    SDL_Surface* image = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->w, 320);
    EXPECT_EQ(image->h, 240);
    auto at = [&](int x, int yUp) {
        const uint8_t* p = static_cast<const uint8_t*>(image->pixels) + (image->h - 1 - yUp) * image->pitch + x * 4;
        return Color4B(p[0], p[1], p[2], p[3]);
    };
    // The white marker sits at the centre.
    EXPECT_TRUE(colorNear(at(160, 120), Color4B::WHITE, 8));
    // Most of the top-right corner is the plain background (the backdrop's
    // faint rings cross some of it).
    const Color4B bg = showcase::backgroundColor(0);
    int plain = 0;
    for (int y = 200; y < 210; ++y)
        for (int x = 300; x < 310; ++x)
            plain += colorNear(at(x, y), bg, 4) ? 1 : 0;
    EXPECT_GT(plain, 50);
    // The ring of tinted discs puts colour around the centre.
    int coloured = 0;
    for (int x = 0; x < 320; x += 2) {
        Color4B c = at(x, 120);
        int spread = std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b});
        coloured += spread > 80 ? 1 : 0;
    }
    EXPECT_GT(coloured, 5);
    SDL_FreeSurface(image);
}
