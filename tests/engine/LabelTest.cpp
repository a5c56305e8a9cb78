#include "EngineFixture.h"

#include <filesystem>

#include "Label.h"
#include "TestFont.h"
#include "Texture2D.h"

using namespace cocos2d;

namespace {

struct Ink {
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
    int pixels = 0;
    bool empty() const { return maxX < 0; }
    int width() const { return maxX - minX + 1; }
    int height() const { return maxY - minY + 1; }
};

bool close(const Color4B& a, const Color4B& b)
{
    return std::abs(a.r - b.r) <= 40 && std::abs(a.g - b.g) <= 40 && std::abs(a.b - b.b) <= 40;
}

const char* kSentence = "Tiny microbes drift through the warm dark water";

} // namespace

class LabelTest : public EngineFixture {
protected:
    Size windowSize() const override { return Size(320, 120); }

    void SetUp() override
    {
        EngineFixture::SetUp();
        _font = fontPath();
        ASSERT_FALSE(_font.empty()) << "the Asap font is missing: run scripts/setup";
    }

    Label* make(const std::string& text, float size, const Size& box = Size::ZERO,
                TextHAlignment h = TextHAlignment::LEFT, TextVAlignment v = TextVAlignment::TOP)
    {
        Label* label = Label::createWithTTF(text, _font, size, box, h, v);
        EXPECT_NE(label, nullptr);
        return label;
    }

    // Draws the label alone (anchor at its lower left, at `at`) on black and
    // finds the pixels it lit.
    Ink render(Label* label, const Vec2& at = Vec2(10, 10), const Color4B* only = nullptr)
    {
        Scene* scene = Scene::create();
        label->retain(); // it may still belong to the previous scene
        label->removeFromParentAndCleanup(false);
        label->setAnchorPoint(Vec2::ZERO);
        label->setPosition(at);
        scene->addChild(label);
        label->release();
        runScene(scene);
        Ink ink;
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 320; ++x) {
                Color4B c = pixelAt(float(x), float(y));
                bool lit = only ? close(c, *only) : (c.r > 40 || c.g > 40 || c.b > 40);
                if (!lit)
                    continue;
                ink.minX = std::min(ink.minX, x); ink.maxX = std::max(ink.maxX, x);
                ink.minY = std::min(ink.minY, y); ink.maxY = std::max(ink.maxY, y);
                ++ink.pixels;
            }
        return ink;
    }

    std::string _font;
};

TEST_F(LabelTest, NarrowerBoxesWrapIntoMoreLines)
{
    struct Row {
        float width;
        int minLines, maxLines;
    };
    const Row rows[] = {{0, 1, 1}, {600, 1, 1}, {260, 2, 3}, {130, 3, 6}, {70, 6, 8}};
    int previous = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.width);
        Label* label = make(kSentence, 20, Size(row.width, 0), TextHAlignment::LEFT);
        ASSERT_NE(label, nullptr);
        int lines = label->getStringNumLines();
        EXPECT_GE(lines, row.minLines);
        EXPECT_LE(lines, row.maxLines);
        EXPECT_GE(lines, previous);
        previous = lines;
        if (row.width > 0) {
            EXPECT_FLOAT_EQ(label->getContentSize().width, row.width);
        }
        EXPECT_FLOAT_EQ(label->getContentSize().height, lines * label->getLineHeight());
    }

    // A wrap width without a box wraps the same and takes the text's width.
    Label* boxed = make(kSentence, 20, Size(130, 0));
    Label* free = make(kSentence, 20);
    free->setMaxLineWidth(130);
    EXPECT_EQ(free->getStringNumLines(), boxed->getStringNumLines());
    EXPECT_LE(free->getContentSize().width, 130.0f);
    EXPECT_GT(free->getContentSize().width, 65.0f);
}

TEST_F(LabelTest, LayoutEdgeCases)
{
    Label* empty = make("", 20);
    EXPECT_EQ(empty->getStringNumLines(), 0);
    EXPECT_EQ(empty->getContentSize(), Size::ZERO);

    Label* boxedEmpty = make("", 20, Size(50, 40));
    EXPECT_EQ(boxedEmpty->getContentSize(), Size(50, 40));

    EXPECT_EQ(make("two\nlines", 20)->getStringNumLines(), 2);
    EXPECT_EQ(make("blank\n\nbetween", 20)->getStringNumLines(), 3);
    Label* windowsLines = make("two\r\nlines", 20);
    EXPECT_EQ(windowsLines->getStringNumLines(), 2);
    EXPECT_EQ(windowsLines->getContentSize(), make("two\nlines", 20)->getContentSize());
    EXPECT_EQ(make("a\tb", 20)->getContentSize(), make("a b", 20)->getContentSize());

    // A word longer than the box keeps its own line instead of breaking.
    Label* longWord = make("Microbiologically", 20, Size(30, 0));
    EXPECT_EQ(longWord->getStringNumLines(), 1);

    // Broken UTF-8 still lays out.
    EXPECT_EQ(make(std::string("bad \xC3 byte \xFF"), 20)->getStringNumLines(), 1);

    // The outline adds its width on each side; kerning adds between letters.
    Label* plain = make("abcd", 20);
    Label* outlined = make("abcd", 20);
    outlined->enableOutline(Color4B::BLACK, 3);
    EXPECT_FLOAT_EQ(outlined->getContentSize().width, plain->getContentSize().width + 6);
    EXPECT_FLOAT_EQ(outlined->getContentSize().height, plain->getContentSize().height + 6);
    Label* spaced = make("abcd", 20);
    spaced->setAdditionalKerning(5);
    EXPECT_NEAR(spaced->getContentSize().width, plain->getContentSize().width + 15, 1.0f);

    // setString lays out again.
    plain->setString("abcdabcd");
    EXPECT_GT(plain->getContentSize().width, outlined->getContentSize().width);
}

TEST_F(LabelTest, MissingFontOrBadSizeGivesNull)
{
    EXPECT_EQ(Label::createWithTTF("x", "no-such-font.ttf", 20), nullptr);
    EXPECT_EQ(Label::createWithTTF("x", _font, 0), nullptr);
    EXPECT_EQ(Label::createWithTTF("x", _font, -3), nullptr);
}

TEST_F(LabelTest, AlignmentPlacesTheInkInTheBox)
{
    // A 300-wide box from x = 10: left text starts at 10, right text ends
    // at 310, centred text is centred on 160.
    struct Row {
        TextHAlignment align;
        const char* name;
    };
    for (const Row& row : {Row{TextHAlignment::LEFT, "left"}, Row{TextHAlignment::CENTER, "centre"},
                           Row{TextHAlignment::RIGHT, "right"}}) {
        SCOPED_TRACE(row.name);
        Label* label = make("Plasma", 30, Size(300, 60), row.align);
        Ink ink = render(label);
        ASSERT_FALSE(ink.empty());
        EXPECT_LT(ink.width(), 150);
        if (row.align == TextHAlignment::LEFT)
            EXPECT_NEAR(ink.minX, 10, 4);
        else if (row.align == TextHAlignment::RIGHT)
            EXPECT_NEAR(ink.maxX, 309, 4);
        else
            EXPECT_NEAR((ink.minX + ink.maxX) / 2.0, 160, 3);
        // Aligned to the top of the 60-high box that starts at y = 10.
        EXPECT_GT(ink.maxY, 55);
        EXPECT_LE(ink.maxY, 70);
    }
}

TEST_F(LabelTest, OutlineWidensTheInk)
{
    const Color4B fill(240, 40, 40, 255), outline(40, 240, 40, 255);
    Label* plain = make("Wobble", 30);
    plain->setTextColor(fill);
    Ink plainInk = render(plain, Vec2(40, 40));

    Label* outlined = make("Wobble", 30);
    outlined->setTextColor(fill);
    outlined->enableOutline(outline, 4);
    // Same ink origin: the outlined label's box is 4 larger on each side.
    Ink outlinedInk = render(outlined, Vec2(36, 36));
    Ink outlineOnly = render(outlined, Vec2(36, 36), &outline);
    Ink fillOnly = render(outlined, Vec2(36, 36), &fill);

    ASSERT_FALSE(plainInk.empty());
    EXPECT_NEAR(outlinedInk.width(), plainInk.width() + 8, 2);
    EXPECT_NEAR(outlinedInk.height(), plainInk.height() + 8, 2);
    EXPECT_NEAR(outlinedInk.minX, plainInk.minX - 4, 1);
    EXPECT_NEAR(outlinedInk.maxY, plainInk.maxY + 4, 1);
    // The fill sits inside the ring of outline, where the plain text was.
    EXPECT_GT(outlineOnly.pixels, plainInk.pixels / 2);
    EXPECT_NEAR(fillOnly.minX, plainInk.minX, 2);
    EXPECT_NEAR(fillOnly.maxX, plainInk.maxX, 2);
}

TEST_F(LabelTest, ColourOpacityAndTint)
{
    Label* label = make("IIIIII", 40);
    label->setTextColor(Color4B(255, 255, 255, 255));
    label->setColor(Color3B(0, 0, 255)); // the node's tint multiplies the text colour
    Ink ink = render(label);
    ASSERT_FALSE(ink.empty());
    // Somewhere in a thick stem the colour is pure tint.
    int x = (ink.minX + ink.maxX) / 2, y = (ink.minY + ink.maxY) / 2;
    bool found = false;
    for (int dx = -12; dx <= 12 && !found; ++dx)
        found = colorNear(pixelAt(float(x + dx), float(y)), Color4B(0, 0, 255, 255), 6);
    EXPECT_TRUE(found);

    Label* faded = make("IIIIII", 40);
    faded->setOpacity(0);
    EXPECT_TRUE(render(faded).empty());
}

namespace {
// Looks at the cached texture of a label.
class ProbeLabel : public Label {
public:
    ProbeLabel() = default;
    Texture2D* texture() const { return _texture; }
};
} // namespace

TEST_F(LabelTest, UnchangedTextIsNotRenderedAgain)
{
    auto* label = new ProbeLabel();
    ASSERT_TRUE(label->init("Score 100", _font, 24, Size::ZERO, TextHAlignment::LEFT, TextVAlignment::TOP));
    label->autorelease();
    Scene* scene = Scene::create();
    scene->addChild(label);
    label->setPosition(100, 60);
    runScene(scene);
    Texture2D* first = label->texture();
    ASSERT_NE(first, nullptr);
    first->retain(); // so a new texture can't take its address
    advance(3);
    label->setPosition(120, 50); // moving, fading and tinting reuse the texture
    label->setOpacity(100);
    label->setColor(Color3B::RED);
    label->setString("Score 100");
    advance(2);
    EXPECT_EQ(label->texture(), first);

    label->setString("Score 200");
    advance(1);
    EXPECT_NE(label->texture(), nullptr);
    EXPECT_NE(label->texture(), first);
    first->release();
}

TEST_F(LabelTest, DrawsAgainInANewWindow)
{
    Label* label = make("Window", 30);
    label->retain();
    ASSERT_FALSE(render(label).empty());
    // Remaking the window (a display change) drops every GPU texture.
    GLView* view = GLViewImpl::createWithRect("engine test", Rect(0, 0, 320, 120));
    ASSERT_NE(view, nullptr);
    director()->setOpenGLView(view);
    EXPECT_FALSE(render(label).empty());
    label->release();
}
