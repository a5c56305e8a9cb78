// A cached picture follows what it shows: whatever changes in a child of
// the layer or in its guest, the next frame is shown with the change, drawn
// as it would be without the picture. The picture is not drawn again for
// moves under half of its pixels; the layer's own opacity and colour apply
// to it; a guest is never drawn under something that stands between it and
// its layer; and render targets that lose their pixels are drawn again.

#include "EngineFixture.h"

#include <SDL.h>
#include <dlfcn.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "GLView.h"
#include "Label.h"
#include "Layer.h"
#include "Renderer.h"
#include "Sprite.h"
#include "SpriteFrame.h"
#include "TestFont.h"
#include "Texture2D.h"
#include "Transition.h"

using namespace cocos2d;

namespace {

// The render targets drawn into while watched, seen where the engine asks
// SDL for them, and those kept from an earlier watch; one that SDL
// destroys leaves both (its address may be handed to a new one).
struct TargetWatch {
    bool on = false;
    std::set<SDL_Texture*> drawnInto, earlier;
};

TargetWatch& targetWatch()
{
    static TargetWatch watch;
    return watch;
}

template <class Call> Call sdlCall(const char* name)
{
    return reinterpret_cast<Call>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" int SDL_SetRenderTarget(SDL_Renderer* renderer, SDL_Texture* texture)
{
    static const auto sdl = sdlCall<int (*)(SDL_Renderer*, SDL_Texture*)>("SDL_SetRenderTarget");
    if (!sdl)
        return SDL_SetError("SDL_SetRenderTarget not found");
    if (targetWatch().on && texture)
        targetWatch().drawnInto.insert(texture);
    return sdl(renderer, texture);
}

extern "C" void SDL_DestroyTexture(SDL_Texture* texture)
{
    static const auto sdl = sdlCall<void (*)(SDL_Texture*)>("SDL_DestroyTexture");
    targetWatch().drawnInto.erase(texture);
    targetWatch().earlier.erase(texture);
    if (sdl)
        sdl(texture);
}

namespace {

const Color4B kBackdrop(0, 0, 200, 255);

Texture2D* solid(Color4B c, int w = 16, int h = 16)
{
    return paintedTexture(w, h, [c](int, int) { return c; });
}

// Red on the left half, green on the right.
Texture2D* twoTone()
{
    return paintedTexture(32, 16, [](int x, int) { return x < 16 ? Color4B(255, 0, 0, 255) : Color4B(0, 255, 0, 255); });
}

// A cached layer with a backdrop, and what it shows: two overlapping
// sprites and a label, in a holder that is either a child of the layer or
// the layer's guest.
struct Stage {
    Scene* scene = nullptr;
    CachedLayer* layer = nullptr;
    Node* holder = nullptr;
    Sprite* a = nullptr;
    Sprite* b = nullptr;
    Label* label = nullptr; // null without the font
};

Stage buildStage(bool asGuest, float fraction = 1.0f)
{
    Stage s;
    s.scene = Scene::create();
    s.layer = cachedLayerWithBackdrop(fraction, kBackdrop);
    s.scene->addChild(s.layer, 0);
    s.holder = Node::create();
    if (asGuest) {
        s.scene->addChild(s.holder, 1);
        s.layer->setGuest(s.holder);
    } else {
        s.layer->addChild(s.holder);
    }
    s.a = Sprite::createWithTexture(twoTone());
    s.a->setScale(2.0f);
    s.a->setPosition(50.0f, 60.0f);
    s.holder->addChild(s.a, 0);
    s.b = Sprite::createWithTexture(solid(Color4B(255, 255, 0, 255)));
    s.b->setPosition(70.0f, 60.0f);
    s.holder->addChild(s.b, 1);
    const std::string font = fontPath();
    if (!font.empty()) {
        s.label = Label::createWithTTF("Ab", font, 24.0f);
        if (s.label) {
            s.label->setPosition(120.0f, 30.0f);
            s.holder->addChild(s.label, 2);
        }
    }
    return s;
}

} // namespace

class CachedPictureTest : public EngineFixture {
protected:
    void TearDown() override
    {
        CachedLayer::setCachingEnabled(true);
        EngineFixture::TearDown();
    }

    // The frame drawn again offscreen at one pixel per point.
    std::vector<uint8_t> readBack(bool cached)
    {
        CachedLayer::setCachingEnabled(cached);
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        EXPECT_TRUE(director()->readFrame(rgba, w, h));
        CachedLayer::setCachingEnabled(true);
        return rgba;
    }

    // The window's pixels as the last frame shown left them, y up.
    Color4B windowPixel(int x, int y)
    {
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        if (!director()->getRenderer()->readPixels(rgba, w, h) || x < 0 || y < 0 || x >= w || y >= h)
            return Color4B();
        const uint8_t* p = &rgba[(size_t(h - 1 - y) * w + x) * 4];
        return Color4B(p[0], p[1], p[2], p[3]);
    }

    static void pushEvent(Uint32 type)
    {
        SDL_Event event{};
        event.type = type;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
};

TEST_F(CachedPictureTest, TheNextFrameShowsAnyChangeToAChildOrTheGuest)
{
    struct Change {
        const char* what;
        std::function<void(Stage&)> apply;
        bool needsFont = false;
    };
    const Change changes[] = {
        {"colour", [](Stage& s) { s.a->setColor(Color3B(128, 128, 128)); }},
        {"opacity", [](Stage& s) { s.a->setOpacity(100); }},
        {"hidden", [](Stage& s) { s.a->setVisible(false); }},
        {"texture of the same size", [](Stage& s) { s.a->setTexture(solid(Color4B(0, 255, 255, 255), 32, 16)); }},
        {"sprite frame", [](Stage& s) { s.a->setSpriteFrame(SpriteFrame::createWithTexture(twoTone(), Rect(16, 0, 16, 16))); }},
        {"label text", [](Stage& s) { s.label->setString("Xy"); }, true},
        {"blend", [](Stage& s) { s.a->setBlendFunc(BlendFunc::ADDITIVE); }},
        {"flip", [](Stage& s) { s.a->setFlippedX(true); }},
        {"moved", [](Stage& s) { s.a->setPosition(57.0f, 63.0f); }},
        {"turned", [](Stage& s) { s.a->setRotation(30.0f); }},
        {"child added",
         [](Stage& s) {
             Sprite* c = Sprite::createWithTexture(solid(Color4B(255, 255, 255, 255)));
             c->setPosition(120.0f, 90.0f);
             s.holder->addChild(c);
         }},
        {"child removed", [](Stage& s) { s.holder->removeChild(s.b); }},
        {"children reordered", [](Stage& s) { s.b->setLocalZOrder(-1); }},
        {"the holder moved", [](Stage& s) { s.holder->setPosition(5.0f, -4.0f); }},
    };
    for (bool asGuest : {false, true}) {
        for (const Change& change : changes) {
            SCOPED_TRACE(std::string(asGuest ? "guest: " : "child: ") + change.what);
            Stage stage = buildStage(asGuest);
            if (change.needsFont && !stage.label) {
                ADD_FAILURE() << "no font at " << TESSIVAR_TEST_DATA_DIR;
                continue;
            }
            runScene(stage.scene);
            advance(3); // at rest, the guest in the picture
            const std::vector<uint8_t> before = readBack(true);
            const unsigned shown = director()->getPresentedFrames();
            const int redraws = stage.layer->getRedrawCount();

            change.apply(stage);
            advance(1, 0.0f);
            EXPECT_EQ(director()->getPresentedFrames(), shown + 1) << "the change is shown";
            EXPECT_EQ(stage.layer->getRedrawCount(), redraws + 1) << "in the picture drawn again";
            const std::vector<uint8_t> after = readBack(true);
            EXPECT_EQ(stage.layer->getRedrawCount(), redraws + 1) << "the frame read back is the one shown";
            EXPECT_LT(pictureSignalToNoise(after, before), 45.0) << "the change shows";
            EXPECT_GE(pictureSignalToNoise(after, readBack(false)), 45.0) << "as drawn without the picture";

            // Still again: nothing is drawn or shown anew.
            advance(2, 0.0f);
            EXPECT_EQ(stage.layer->getRedrawCount(), redraws + 1);
            EXPECT_EQ(director()->getPresentedFrames(), shown + 1);
            runScene(Scene::create());
        }
    }
}

// Moves under half a picture pixel keep the picture; past that it is drawn
// again, measured from where the picture has it, for a child and the guest.
TEST_F(CachedPictureTest, MovesUnderHalfAPicturePixelKeepThePicture)
{
    for (bool asGuest : {false, true}) {
        SCOPED_TRACE(asGuest ? "guest" : "child");
        // Half size: half a picture pixel is one point.
        Stage stage = buildStage(asGuest, 0.5f);
        stage.a->setPosition(50.3f, 60.0f); // between pixels, so its sampling stays smooth
        runScene(stage.scene);
        advance(3);
        const int redraws = stage.layer->getRedrawCount();
        const float steps[] = {50.6f, 50.9f, 51.2f};
        for (float x : steps) {
            stage.a->setPosition(x, 60.0f);
            advance(1, 0.0f);
        }
        EXPECT_EQ(stage.layer->getRedrawCount(), redraws) << "every step under a point from the picture";
        stage.a->setPosition(51.4f, 60.0f);
        advance(1, 0.0f);
        EXPECT_EQ(stage.layer->getRedrawCount(), redraws + 1);
        runScene(Scene::create());
    }
}

// The layer's own opacity and colour, and what its parent cascades, apply
// to the picture as it is shown.
TEST_F(CachedPictureTest, TheLayersOpacityAndColourApplyToThePicture)
{
    struct Case {
        const char* what;
        std::function<void(Node* parent, CachedLayer* layer)> apply;
        Color4B expected; // where only the backdrop shows, over the black clear
        bool cached = true; // else drawn without a picture, as it must look the same
        // The holder is the layer's guest: it keeps its own colours, in
        // the picture only while the layer is shown as it is.
        bool guest = false;
        bool guestInPicture = false;
    };
    const auto halfFaded = [](Node*, CachedLayer* layer) { layer->setOpacity(128); };
    const auto fadedOut = [](Node*, CachedLayer* layer) { layer->setOpacity(0); };
    const auto tinted = [](Node*, CachedLayer* layer) { layer->setColor(Color3B(128, 128, 128)); };
    const Color4B black(0, 0, 0, 255), halfBackdrop(0, 0, 100, 255);
    const Case cases[] = {
        {"as it is", [](Node*, CachedLayer*) {}, kBackdrop},
        {"faded out", [](Node*, CachedLayer* layer) { layer->setOpacity(0); }, Color4B(0, 0, 0, 255)},
        {"half faded", [](Node*, CachedLayer* layer) { layer->setOpacity(128); }, Color4B(0, 0, 100, 255)},
        {"tinted", [](Node*, CachedLayer* layer) { layer->setColor(Color3B(128, 128, 128)); }, Color4B(0, 0, 100, 255)},
        {"its parent fading out",
         [](Node* parent, CachedLayer*) {
             parent->setCascadeOpacityEnabled(true);
             parent->setOpacity(0);
         },
         Color4B(0, 0, 0, 255)},
        {"half faded, without a picture", halfFaded, halfBackdrop, false},
        {"tinted, without a picture", tinted, halfBackdrop, false},
        {"faded out, without a picture", fadedOut, black, false},
        {"its parent half fading, without a picture",
         [](Node* parent, CachedLayer*) {
             parent->setCascadeOpacityEnabled(true);
             parent->setOpacity(128);
         },
         halfBackdrop, false},
        {"guest: as it is", [](Node*, CachedLayer*) {}, kBackdrop, true, true, true},
        {"guest: half faded", halfFaded, halfBackdrop, true, true},
        {"guest: faded out", fadedOut, black, true, true},
        {"guest: tinted", tinted, halfBackdrop, true, true},
        {"guest: half faded, without a picture", halfFaded, halfBackdrop, false, true},
        {"guest: faded out, without a picture", fadedOut, black, false, true},
        {"guest: tinted, without a picture", tinted, halfBackdrop, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CachedLayer::setCachingEnabled(c.cached);
        Stage stage = buildStage(c.guest);
        Node* parent = Node::create();
        stage.layer->retain();
        stage.layer->removeFromParent();
        parent->addChild(stage.layer);
        stage.layer->release();
        stage.scene->addChild(parent);
        runScene(stage.scene);
        advance(2);
        c.apply(parent, stage.layer);
        advance(1, 0.0f);
        EXPECT_TRUE(colorNear(pixelAt(10, 110), c.expected));
        EXPECT_TRUE(colorNear(windowPixel(10, 110), c.expected));
        if (c.guest) {
            // The yellow sprite, on top in the guest.
            EXPECT_TRUE(colorNear(pixelAt(70, 60), Color4B(255, 255, 0, 255)));
            EXPECT_TRUE(colorNear(windowPixel(70, 60), Color4B(255, 255, 0, 255)));
            EXPECT_EQ(stage.layer->isGuestInPicture(), c.guestInPicture);
        }
        runScene(Scene::create());
        CachedLayer::setCachingEnabled(true);
    }
}

// Without a picture, a half-faded layer gives each of its children its
// opacity once, whatever the child's blend: a white square over grey shows
// half white over grey, or grey with half white added (not a quarter).
TEST_F(CachedPictureTest, WithoutAPictureAFadedLayerGivesEachBlendItsOpacityOnce)
{
    const uint8_t grey = 64;
    const float o = 128.0f / 255.0f;
    const uint8_t over = uint8_t(std::lround(255.0f * o + grey * (1.0f - o)));
    const uint8_t added = uint8_t(std::lround(grey + 255.0f * o));
    struct Case {
        const char* what;
        BlendFunc blend;
        uint8_t expected;
    };
    const Case cases[] = {
        {"premultiplied", BlendFunc::ALPHA_PREMULTIPLIED, over},
        {"straight alpha", BlendFunc::ALPHA_NON_PREMULTIPLIED, over},
        {"additive", BlendFunc::ADDITIVE, added},
        {"premultiplied additive", {backend::ONE, backend::ONE}, added},
    };
    CachedLayer::setCachingEnabled(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene* scene = Scene::create();
        scene->addChild(LayerColor::create(Color4B(grey, grey, grey, 255)), -1);
        CachedLayer* layer = CachedLayer::create(1.0f);
        scene->addChild(layer);
        Sprite* square = Sprite::createWithTexture(solid(Color4B(255, 255, 255, 255)));
        square->setBlendFunc(c.blend);
        square->setScale(2.0f);
        square->setPosition(50.0f, 60.0f);
        layer->addChild(square);
        layer->setOpacity(128);
        runScene(scene);
        advance(1, 0.0f);
        const Color4B expected(c.expected, c.expected, c.expected, 255);
        EXPECT_TRUE(colorNear(pixelAt(50, 60), expected));
        EXPECT_TRUE(colorNear(windowPixel(50, 60), expected));
        EXPECT_TRUE(colorNear(pixelAt(10, 110), Color4B(grey, grey, grey, 255))) << "beside the square";
        runScene(Scene::create());
    }
    CachedLayer::setCachingEnabled(true);
}

// A child of the layer whose draw takes the guest away (out of the scene,
// or given back to its place) leaves it out of the picture that frame.
TEST_F(CachedPictureTest, AChildWhoseDrawTakesTheGuestAwayLeavesItOutOfThePicture)
{
    // Runs `act` once, from its draw.
    class Meddler : public Node {
    public:
        std::function<void()> act;
        void draw(Renderer*, const AffineTransform&, uint32_t) override
        {
            if (act) {
                auto once = std::move(act);
                act = nullptr;
                once();
            }
        }
    };
    struct Case {
        const char* what;
        std::function<void(Stage&)> act;
        Color4B where; // where the guest's yellow sprite stood, after
    };
    const Case cases[] = {
        {"out of the scene", [](Stage& s) { s.holder->removeFromParent(); }, kBackdrop},
        {"given back to its place", [](Stage& s) { s.layer->setGuest(nullptr); }, Color4B(255, 255, 0, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Stage stage = buildStage(true);
        auto* meddler = new Meddler();
        stage.layer->addChild(meddler);
        meddler->release();
        runScene(stage.scene);
        advance(2);
        ASSERT_TRUE(stage.layer->isGuestInPicture());
        meddler->act = [&c, &stage] { c.act(stage); };
        advance(1, 0.0f);
        EXPECT_FALSE(meddler->act) << "its draw ran";
        EXPECT_FALSE(stage.layer->isGuestInPicture());
        EXPECT_TRUE(colorNear(windowPixel(70, 60), c.where));
        advance(1, 0.0f);
        EXPECT_TRUE(colorNear(pixelAt(70, 60), c.where));
        runScene(Scene::create());
    }
}

// What is drawn between a layer and its guest stays on top of the guest:
// the frame where it first appears is drawn again with the guest in its
// place, which it keeps until a frame draws nothing in between.
TEST_F(CachedPictureTest, NothingDrawnBetweenTheLayerAndItsGuestEndsUpOverTheGuest)
{
    Scene* scene = Scene::create();
    auto* layer = cachedLayerWithBackdrop(1.0f, kBackdrop);
    scene->addChild(layer, 0);
    Sprite* between = Sprite::createWithTexture(solid(Color4B(255, 0, 0, 255)));
    between->setPosition(80.0f, 60.0f);
    between->setScale(2.0f);
    between->setVisible(false);
    scene->addChild(between, 1);
    // Half see-through green: over the red it shows both.
    Sprite* guest = Sprite::createWithTexture(solid(Color4B(0, 255, 0, 128)));
    guest->setPosition(80.0f, 60.0f);
    guest->setScale(3.0f);
    scene->addChild(guest, 2);
    layer->setGuest(guest);
    runScene(scene);
    advance(2);
    ASSERT_TRUE(layer->isGuestInPicture());
    const Color4B overBlue = windowPixel(80, 60);
    EXPECT_GT(overBlue.g, 100);

    between->setVisible(true);
    advance(1, 0.0f);
    const Color4B overRed = windowPixel(80, 60);
    EXPECT_GT(overRed.r, 100) << "the red shows through the guest";
    EXPECT_GT(overRed.g, 100) << "the guest is over the red";
    EXPECT_FALSE(layer->isGuestInPicture());
    advance(3);
    EXPECT_FALSE(layer->isGuestInPicture()) << "out while something stands between";
    EXPECT_TRUE(colorNear(windowPixel(80, 60), overRed));

    between->setVisible(false);
    advance(2);
    EXPECT_TRUE(layer->isGuestInPicture()) << "back once nothing stands between";
    EXPECT_TRUE(colorNear(windowPixel(80, 60), overBlue));

    // A guest drawn before its layer would end up over it: it stays out.
    guest->setLocalZOrder(-1);
    advance(3);
    EXPECT_FALSE(layer->isGuestInPicture());
    EXPECT_TRUE(colorNear(pixelAt(80, 60), kBackdrop));
}

// Render targets that lost their pixels are drawn again, the cached
// picture and a cross-fade's alike, and the next frame is shown; a lost
// device ends the game with a message instead of drawing from lost textures.
TEST_F(CachedPictureTest, LostRenderTargetsAreDrawnAgainAndALostDeviceEndsTheGame)
{
    Stage stage = buildStage(false);
    runScene(stage.scene);
    GLView* view = director()->getOpenGLView();
    view->pollEvents(); // what the window had to say since it opened
    advance(3, 0.0f);
    auto counts = [&] { return std::make_pair(director()->getPresentedFrames(), stage.layer->getRedrawCount()); };

    auto still = counts();
    view->pollEvents();
    advance(1, 0.0f);
    EXPECT_EQ(counts(), still) << "a still frame is neither drawn nor shown";

    pushEvent(SDL_RENDER_TARGETS_RESET);
    view->pollEvents();
    advance(1, 0.0f);
    EXPECT_EQ(counts(), std::make_pair(still.first + 1, still.second + 1));
    EXPECT_GE(pictureSignalToNoise(readBack(true), readBack(false)), 45.0);

    // Half way through a cross-fade to a green scene. After the reset, no
    // target from before it is drawn into again: the cross-fade makes its
    // two pictures again (a real reset leaves their pixels undefined), and
    // shows the same frame from them.
    Scene* green = Scene::create();
    green->addChild(LayerColor::create(Color4B(0, 200, 0, 255)));
    director()->replaceScene(TransitionCrossFade::create(1.0f, green));
    advance(1, 0.0f);
    TargetWatch& watch = targetWatch();
    watch.drawnInto.clear();
    watch.on = true;
    advance(1, 0.5f);
    const Color4B halfWay = windowPixel(10, 110);
    EXPECT_GE(watch.drawnInto.size(), 2u) << "both scenes are drawn offscreen";
    pushEvent(SDL_RENDER_TARGETS_RESET);
    view->pollEvents();
    const unsigned beforeFade = director()->getPresentedFrames();
    watch.earlier.swap(watch.drawnInto);
    watch.drawnInto.clear();
    advance(1, 0.0f);
    watch.on = false;
    EXPECT_EQ(director()->getPresentedFrames(), beforeFade + 1);
    EXPECT_GE(watch.drawnInto.size(), 2u) << "both scenes are drawn again";
    for (SDL_Texture* target : watch.earlier)
        EXPECT_EQ(watch.drawnInto.count(target), 0u) << "a target from before the reset is drawn into again";
    watch.earlier.clear();
    EXPECT_TRUE(colorNear(windowPixel(10, 110), halfWay));
    EXPECT_GT(halfWay.g, 60);
    EXPECT_GT(halfWay.b, 60);

    testing::internal::CaptureStderr();
    pushEvent(SDL_RENDER_DEVICE_RESET);
    view->pollEvents();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(director()->isEnded());
    EXPECT_NE(said.find("graphics device was reset"), std::string::npos) << said;
    const unsigned atReset = director()->getPresentedFrames();
    advance(2);
    EXPECT_EQ(director()->getPresentedFrames(), atReset) << "nothing is drawn from lost textures";
}
