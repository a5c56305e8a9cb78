/*
 * Builds the shared pieces of the menu screens: overlay pages for a question or a notice, plasma
 * counters, lock markers, link sprites, floating debris and headings. The pages and items are put
 * together by builders, and their nodes are filled in by onCreate callbacks, which measure the
 * window when they run. Both overlay pages carry a node that hides parts of the page beneath while
 * it is on stage and shows them again when it leaves. A counter is laid out once, and later
 * updates find its number by child position, so the order of its children matters.
 */
#include "menu/MenuWidgets.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "ActionInstant.h"
#include "ActionInterval.h"
#include "Director.h"
#include "Label.h"
#include "Sprite.h"
#include "app/Random.h"
#include "app/ScreenUtils.h"
#include "menu/BioMenu.h"
#include "menu/BioMenuButton.h"
#include "menu/BioMenuScene.h"
#include "menu/MenuText.h"
#include "menu/TessivarButtonBuilder.h"
#include "menu/TessivarMenuBuilder.h"
#include "menu/TessivarStyle.h"
#include "resources/Images.h"

namespace {

constexpr double pi = 3.141592653589793;
const char* const menuFont = "Asap-Bold.ttf";

// Scales a sprite's content size by one factor on both sides.
void scaleContent(cocos2d::Node* node, float factor)
{
    // The content size changes, not the node's scale, so getContentSize() afterwards gives the new
    // size; buildCounter relies on that for the icon's width.
    const cocos2d::Size own = node->getContentSize();
    node->setContentSize(cocos2d::Size(own.width * factor, own.height * factor));
}

// The sprite scaled (both ways) to `height` points high.
cocos2d::SpriteExt* spriteOfHeight(const Gfx& image, float height)
{
    cocos2d::SpriteExt* sprite = cocos2d::SpriteExt::create(image.getName());
    if (!sprite)
        return nullptr;
    sprite->setAnchorPoint(cocos2d::Vec2::ANCHOR_MIDDLE);
    // Here the scale changes and the content size stays that of the image. An image without height
    // keeps scale 1 rather than dividing by zero.
    const float own = sprite->getContentSize().height;
    if (own > 0.0f)
        sprite->setScale(height / own);
    return sprite;
}

// Sits in a page over another one: while the page is up, the captions of
// the page beneath step aside (or, with wholeItems, everything of it but
// its rings). That page still shows through the faded background, and its
// captions (Back, Start) stood right under a question's No and Yes; a
// notice's text takes the middle of the window, where the page beneath has
// its buttons.
class CaptionsAside : public cocos2d::Node {
public:
    CaptionsAside(BioMenuScene* owner, BioMenu* over, bool whole) : scene(owner), page(over), wholeItems(whole) {}
    // Nodes still held when this one is destroyed are shown and released here; after onExit the
    // list is empty and this does nothing.
    ~CaptionsAside() override { restore(); }

    void onEnter() override
    {
        cocos2d::Node::onEnter();
        // Clears what an earlier onEnter hid, so that no node is retained twice.
        restore();
        BioMenu* beneath = nullptr;
        // The last menu on the stack that isn't this page wins: with A, B and this page stacked, B
        // is the one beneath. It also works if this page isn't on the stack yet.
        for (BioMenu* menu : scene->menuStack)
            if (menu != page)
                beneath = menu;
        if (!beneath)
            return;
        for (BioMenuItem* item : beneath->items) {
            cocos2d::Node* aside = nullptr;
            if (wholeItems)
                aside = item->hasNode() ? item->node : nullptr;
            else if (auto* button = dynamic_cast<BioMenuButton*>(item))
                aside = button->label;
            // Nodes that are already invisible are left out, otherwise restore() would show
            // something that was hidden for another reason.
            if (!aside || !aside->isVisible())
                continue;
            // The page beneath may drop its nodes while they are hidden; the reference keeps the
            // pointer valid until restore() gives it back.
            aside->retain();
            aside->setVisible(false);
            hidden.push_back(aside);
        }
    }
    void onExit() override
    {
        restore();
        cocos2d::Node::onExit();
    }

private:
    void restore()
    {
        for (cocos2d::Node* node : hidden) {
            // Visibility comes first, since release() may destroy the node if this was its last
            // reference.
            node->setVisible(true);
            node->release();
        }
        hidden.clear();
    }

    BioMenuScene* scene;
    BioMenu* page;
    bool wholeItems;
    std::vector<cocos2d::Node*> hidden; // retained
};

// A page over the current one, fading in on a faded background.
BioMenu* makeOverlayPage(BioMenuScene* scene)
{
    return TessivarMenuBuilder(scene)
        .setBackground(cocos2d::SpriteExt::create(GFX_MENU_ALPHA_BACKGROUND.getName()))
        .setOverlay(true)
        .setSize(1.0f)
        .setTransitionDuration(0.5f)
        .build(nullptr);
}

// Makes the press handler of one answer button. It keeps its own copy of onAnswer, so No and Yes
// don't depend on each other or on makeYesNoMenu's arguments. The answer is reported before the
// scene steps back; the scene is a plain pointer and must outlive the page.
BioMenuButton::PressCallback answerWith(bool answer, BioMenuScene* scene, std::function<void(bool)> onAnswer)
{
    return [answer, scene, onAnswer = std::move(onAnswer)](BioMenuButton*, BioInputSource source) {
        onAnswer(answer);
        scene->goBack(nullptr, source, nullptr);
    };
}

} // namespace

BioMenu* makeYesNoMenu(BioMenuScene* scene, std::function<void(std::string&)> question,
                       std::function<void(bool)> onAnswer)
{
    BioMenu* page = makeOverlayPage(scene);

    // The question is asked each time the page's nodes are made.
    BioMenuItemBuilder(scene)
        .setPosition(0.0f, 0.0f)
        .setOnCreate([question = std::move(question), scene, page](BioMenuObject* item) {
            // The string starts empty on each creation, so question() has to write the whole text,
            // and a text that depends on the current state is up to date.
            std::string text;
            question(text);
            const cocos2d::Size window = cocos2d::Director::getInstance()->getWinSize();
            // The text wraps at three quarters of the window's width: in an 800 x 600 window the
            // box is 600 x 300 points.
            cocos2d::Label* label = makeLabel(text, 1.6f, cocos2d::TextHAlignment::CENTER,
                                              cocos2d::Size(0.75f * window.width, 0.5f * window.height));
            // Without a font there is no label, but the page still gets its buttons and can be
            // answered.
            if (label)
                item->node->addChild(label, menu_layer::itemZ);
            // As a child of the item's node, the helper enters and leaves the stage together with
            // it, which is what triggers the hiding and restoring. After autorelease() the parent
            // holds the lasting reference.
            auto* aside = new CaptionsAside(scene, page, false);
            aside->autorelease();
            item->node->addChild(aside);
        })
        .addTo(page);

    // 215 and 325 degrees mirror each other about the vertical axis: No lands at about (-0.18,
    // -0.126) and Yes at (0.18, -0.126), both below the question.
    const cocos2d::Vec2 no = polarOffset(215.0f, 0.22f);
    TessivarButtonBuilder(scene)
        .setIcon(GFX_MENU_EXIT)
        .setPosition(no.x, no.y)
        .setText("No")
        .setOnPress(answerWith(false, scene, onAnswer))
        .addTo(page);
    const cocos2d::Vec2 yes = polarOffset(325.0f, 0.22f);
    TessivarButtonBuilder(scene)
        .setIcon(GFX_MENU_ACCEPT)
        .setText("Yes")
        .setPosition(yes.x, yes.y)
        .setOnPress(answerWith(true, scene, onAnswer))
        .addTo(page);
    return page;
}

BioMenu* makeNoticeMenu(BioMenuScene* scene, std::string text)
{
    BioMenu* page = makeOverlayPage(scene);
    // The button stands as low as its caption allows; the text takes the
    // middle of the room above it.
    const float top = fractionToDiagonalUnits(cocos2d::Vec2(0.0f, 0.5f)).y;
    // Worked up from the lower edge at -top. With top at 0.3, the button's middle is 0.06 + 0.05 -
    // 0.3 = -0.19, the text runs from -0.10 to 0.27, and its item is centred at 0.085 with a room
    // of 0.37.
    const float buttonMiddle = noticeButtonSize * 0.5f + noticeCaptionRoom - top;
    const float textLow = buttonMiddle + noticeButtonSize * 0.5f + noticeGap;
    const float textHigh = top - noticeGap;

    BioMenuItemBuilder(scene)
        .setPosition(0.0f, (textLow + textHigh) * 0.5f)
        .setOnCreate([text = std::move(text), scene, page, room = textHigh - textLow](BioMenuObject* item) {
            const cocos2d::Size window = cocos2d::Director::getInstance()->getWinSize();
            // Width and height become points only when the nodes are made; room was fixed in
            // window diagonals when the page was built.
            const float width = noticeTextWidth * window.width;
            const float height = room * windowDiagonal();
            cocos2d::Label* label = makeLabel(text, noticeTextSize, cocos2d::TextHAlignment::CENTER);
            if (label) {
                // Only the line width is limited, not the height, so the content size shows how
                // tall the wrapped text really is and the fit below can measure it.
                label->setMaxLineWidth(width);
                // A path has no place to wrap: a line too long for the
                // window makes the whole text smaller.
                shrinkMenuText(label, [width, height](cocos2d::Label* drawn) {
                    // The tighter of the two limits decides. With a width of 640, a text 800 wide
                    // gives 0.8; if its height asks for 0.7, it gets 0.7. A text that fits both
                    // keeps 1.
                    const cocos2d::Size own = drawn->getContentSize();
                    return std::min(own.width > width ? width / own.width : 1.0f,
                                    own.height > height ? height / own.height : 1.0f);
                });
                item->node->addChild(label, menu_layer::itemZ);
            }
            // Passing true hides the whole node of each item beneath, not just the captions of its
            // buttons.
            auto* aside = new CaptionsAside(scene, page, true);
            aside->autorelease();
            item->node->addChild(aside);
        })
        .addTo(page);

    TessivarButtonBuilder(scene)
        .setIcon(GFX_MENU_ACCEPT)
        .setText("OK")
        .setSize(noticeButtonSize)
        .setPosition(0.0f, buttonMiddle)
        .setOnPress([scene](BioMenuButton*, BioInputSource source) { scene->goBack(nullptr, source, nullptr); })
        .addTo(page);
    return page;
}

namespace {

// How a counter of `size` (its plate's diagonal, window diagonals) is made,
// the plate's own size (pixels of its image) given: its plate and icon
// (points), the amount's font size.
struct CounterParts {
    cocos2d::Size plate;
    float iconHeight = 0.0f;
    float fontSize = 0.0f;
};

// Works out the layout without creating anything, so counterPlateSize and buildCounter agree. Take
// a 200 x 150 plate of size 0.1 in an 800 x 600 window, where the smallest font is 18.5: the plate
// is 60 points high. With a text factor of 1 the amount would be 14.4, so it and the icon grow by
// about 1.28 while the plate stays.
CounterParts counterParts(const cocos2d::Size& plateOwn, float size, float textFactor)
{
    CounterParts parts;
    const float plateDiagonal = std::hypot(plateOwn.width, plateOwn.height);
    // A plate without size would divide by zero; all parts stay zero instead.
    if (plateDiagonal <= 0.0f)
        return parts;
    // The amount is as high as the icon (two fifths of the plate) times 0.6
    // and the text factor. In a small window the icon and the amount grow
    // until the digits can be read; the plate grows with them only once the
    // icon would take more than 0.8 of its height.
    const float plateHeight = size * windowDiagonal() * plateOwn.height / plateDiagonal;
    const float ownFontSize = 0.6f * 0.4f * plateHeight * textFactor;
    // A text factor of 0 or less gives no usable font size, so nothing grows. Growth never goes
    // below 1: larger windows keep their proportions.
    const float grow = ownFontSize > 0.0f ? std::max(1.0f, smallestMenuFontSize() / ownFontSize) : 1.0f;
    // The icon takes 0.4 * grow of the plate's height, so the plate starts growing once grow
    // passes 2. In the example above with a text factor of 0.5, the amount starts at 7.2, grow is
    // about 2.57 and plateGrow about 1.28.
    const float plateGrow = std::max(1.0f, grow * 0.4f / 0.8f);
    const float toPoints = plateGrow * size * windowDiagonal() / plateDiagonal;
    parts.plate = cocos2d::Size(plateOwn.width * toPoints, plateOwn.height * toPoints);
    // Dividing by plateGrow cancels the growth already in parts.plate, so the icon ends at 0.4 *
    // grow of the first plate height and the font at ownFontSize * grow.
    parts.iconHeight = 0.4f * grow / plateGrow * parts.plate.height;
    parts.fontSize = 0.6f * parts.iconHeight * textFactor;
    return parts;
}

} // namespace

cocos2d::Size counterPlateSize(float size, float textFactor)
{
    // The sprite is made only to read its image's size; it gets no parent and goes with the
    // autorelease pool.
    cocos2d::SpriteExt* plate = cocos2d::SpriteExt::create(GFX_MENU_COUNTER_BACKGROUND.getName());
    return plate ? counterParts(plate->getContentSize(), size, textFactor).plate : cocos2d::Size::ZERO;
}

void buildCounter(cocos2d::Node* host, int count, float size, float textFactor)
{
    cocos2d::SpriteExt* plate = cocos2d::SpriteExt::create(GFX_MENU_COUNTER_BACKGROUND.getName());
    cocos2d::SpriteExt* icon = cocos2d::SpriteExt::create(GFX_PLASMA_CORE.getName());
    // Both images are needed; if either is missing the host is left untouched.
    if (!plate || !icon)
        return;
    plate->setCascadeOpacityEnabled(true);
    const CounterParts parts = counterParts(plate->getContentSize(), size, textFactor);
    plate->setContentSize(parts.plate);
    plate->setAnchorPoint(cocos2d::Vec2::ANCHOR_MIDDLE);
    plate->setPosition(cocos2d::Vec2::ZERO);
    // The plate must be the host's first child and the row its second, since setCounterValue looks
    // them up by index. The host should therefore come without children. Both have z 0, so sorting
    // keeps this order.
    host->addChild(plate, 0);

    const cocos2d::Size plateSize = plate->getContentSize();
    // Slightly left of and above the plate's middle: on an 80 x 60 plate the row is centred at
    // (-4, 6).
    const cocos2d::Vec2 rowPlace(-0.05f * plateSize.width, 0.1f * plateSize.height);

    icon->setAnchorPoint(cocos2d::Vec2::ANCHOR_MIDDLE_LEFT);
    icon->setPosition(cocos2d::Vec2::ZERO);
    if (icon->getContentSize().height > 0.0f)
        scaleContent(icon, parts.iconHeight / icon->getContentSize().height);
    const float iconWidth = icon->getContentSize().width;

    const float fontSize = parts.fontSize;
    const int outline = menuOutlineWidth(fontSize);
    cocos2d::Label* number = cocos2d::Label::createWithTTF(countText(count), menuFont, fontSize, cocos2d::Size::ZERO,
                                                           cocos2d::TextHAlignment::LEFT,
                                                           cocos2d::TextVAlignment::TOP);

    cocos2d::Node* row = cocos2d::Node::create();
    row->setCascadeOpacityEnabled(true);
    row->setPosition(rowPlace);
    row->setAnchorPoint(cocos2d::Vec2::ANCHOR_MIDDLE);
    row->addChild(icon);
    float numberWidth = 0.0f;
    // Without a font the row holds the icon alone, and setCounterValue then finds no number and
    // returns.
    if (number) {
        number->setTextColor(greenTextColor);
        number->enableOutline(greenOutlineColor, outline);
        // The outline widens each letter, so the letters are moved apart by the same number of
        // pixels.
        number->setAdditionalKerning(static_cast<float>(outline));
        number->setAnchorPoint(cocos2d::Vec2::ANCHOR_MIDDLE_LEFT);
        // The number starts where the icon ends. Both are anchored at their left middle at y 0 in
        // a row of no height, which lines up their middles.
        number->setPosition(iconWidth, 0.0f);
        row->addChild(number);
        numberWidth = number->getContentSize().width;
    }
    // The row's middle anchor centres icon and number as a pair: 30 and 50 points wide make a row
    // of 80, starting 40 left of rowPlace.
    row->setContentSize(cocos2d::Size(iconWidth + numberWidth, 0.0f));

    host->setContentSize(cocos2d::Size::ZERO);
    host->addChild(row);
    // Host, row and plate all pass their opacity on, so fading the host fades the whole counter.
    host->setCascadeOpacityEnabled(true);
}

void setCounterValue(cocos2d::Node* host, int value)
{
    // The row is the host's second child, the number the row's second.
    const auto& parts = host->getChildren();
    if (parts.size() < 2)
        return;
    cocos2d::Node* row = parts.at(1);
    const auto& rowParts = row->getChildren();
    auto* number = rowParts.size() >= 2 ? dynamic_cast<cocos2d::Label*>(rowParts.at(1)) : nullptr;
    if (!number)
        return;
    // The old width has to be read before setString() changes it. Only the difference is added to
    // the row: a number going from 10 to 20 points turns a row of 40 into 50, and the icon's share
    // needs no measuring.
    const float oldWidth = number->getContentSize().width;
    number->setString(countText(value));
    const cocos2d::Size rowSize = row->getContentSize();
    row->setContentSize(cocos2d::Size(rowSize.width + number->getContentSize().width - oldWidth, rowSize.height));
}

void addLockMarker(BioMenuItem* item, float size, std::function<bool()> isOpen)
{
    if (isOpen())
        return;
    // The item must already belong to a menu, as the marker becomes a separate item of that same
    // menu. It takes the item's position as it is now and doesn't follow later moves.
    BioMenu* menu = item->menu;
    const cocos2d::Vec2 place = item->getPosition();
    BioMenuItemBuilder(menu->scene)
        .setSize(size)
        .setPosition(place.x, place.y)
        .setOnCreate([size, isOpen](BioMenuObject* marker) {
            const float side = size * windowDiagonal();
            if (cocos2d::SpriteExt* burst = spriteOfHeight(GFX_WARMUP_BURST, side)) {
                burst->setColor(cocos2d::Color3B(221, 86, 219));
                // Half a side from the node's lower left corner on both axes, the middle of a
                // square of the marker's size.
                burst->setPosition(side / 2.0f, side / 2.0f);
                marker->node->addChild(burst, 100);
            }
            // If it has opened by the time the nodes are made, the marker starts hidden and there
            // is nothing to fade.
            marker->node->setVisible(!isOpen());
        })
        .setOnShow([isOpen](BioMenuObject* marker) {
            cocos2d::Node* node = marker->node;
            // A marker that has already faded is invisible, so showing the page again doesn't
            // start another fade.
            if (!node || !node->isVisible() || !isOpen())
                return;
            // The burst is a child of the node, so the fade reaches it only if opacity cascades.
            node->setCascadeOpacityEnabled(true);
            node->runAction(cocos2d::Sequence::create(cocos2d::FadeOut::create(0.5f), cocos2d::Hide::create()));
        })
        .setAnimation(nullptr)
        .setNoDefaultSelection(true)
        .addTo(menu);
}

void spinForever(cocos2d::Node* node, float secondsPerTurn)
{
    if (!node)
        return;
    // Also ends an earlier spin; two running together would add up their speeds.
    node->stopAllActions();
    if (secondsPerTurn == 0.0f)
        return;
    // The sign sets only the direction, the duration is its absolute value: -4 gives a
    // counter-clockwise turn every 4 seconds.
    const float turn = secondsPerTurn > 0.0f ? 360.0f : -360.0f;
    node->runAction(cocos2d::RepeatForever::create(cocos2d::RotateBy::create(std::fabs(secondsPerTurn), turn)));
}

cocos2d::SpriteExt* makeLinkSprite(const Gfx& image, cocos2d::Vec2 from, cocos2d::Vec2 to)
{
    cocos2d::SpriteExt* sprite = cocos2d::SpriteExt::create(image.getName());
    if (!sprite)
        return nullptr;
    const float diagonal = windowDiagonal();
    const cocos2d::Vec2 a = from * diagonal;
    const cocos2d::Vec2 b = to * diagonal;
    const float width = sprite->getContentSize().width;
    // Scaling by length over width makes the image exactly as long as the line; the height follows
    // by the same factor.
    if (width > 0.0f)
        scaleContent(sprite, a.distance(b) / width);
    sprite->setAnchorPoint(cocos2d::Vec2::ANCHOR_MIDDLE);
    sprite->setPosition((a + b) / 2.0f);
    // The engine turns clockwise: the angle of a - b with y flipped lays
    // the sprite's x axis along the line.
    sprite->setRotation(static_cast<float>(std::atan2(-(a.y - b.y), a.x - b.x) * 180.0 / pi));
    return sprite;
}

std::list<BioMenuItem*> addFloatingDecorations(BioMenuScene* scene, BioMenu* menu, cocos2d::Rect area, int count)
{
    std::list<BioMenuItem*> made;
    if (count <= 0)
        return made;
    // Each item sits in the middle of its own slot: an area from -0.4 with a width of 0.8 and a
    // count of 4 gives steps of 0.2 and places at -0.3, -0.1, 0.1 and 0.3.
    const float step = area.size.width / static_cast<float>(count);
    float x = area.origin.x + step * 0.5f;
    const float y = area.origin.y + area.size.height * 0.5f;
    // The smaller of slot width and area height limits the drift: 0.2 and 0.1 give an amplitude of
    // 0.03.
    const float amplitude = 0.3f * std::min(step, area.size.height);

    auto decorate = [](BioMenuObject* item) {
        // Drawn anew whenever the nodes are made. A rand01() of 0.5 gives a shell of 0.065
        // diagonals and a core of 0.6 of that, 65 and 39 points for a diagonal of 1000.
        const float base = (rand01() * 0.03f + 0.05f) * windowDiagonal();
        const float inner = (rand01() * 0.2f + 0.5f) * base;
        const Gfx& core = rand01() >= 0.5f ? GFX_DEBRIS_SMALL_INNER : GFX_DEBRIS_BIG_INNER;
        if (cocos2d::SpriteExt* shell = spriteOfHeight(GFX_DEBRIS_BIG_BASE, base))
            item->node->addChild(shell, 20);
        if (cocos2d::SpriteExt* centre = spriteOfHeight(core, inner))
            item->node->addChild(centre, 21);
    };

    for (int i = 0; i < count; ++i) {
        BioMenuItem::Animation path = makeFloatingAnimation(amplitude, 30.0f);
        // A random start time for each item, so that they don't pulse and swing in step.
        const float phase = rand01() * 60.0f;
        // A one-second pulse, and a slow swing that comes round every two minutes.
        auto animation = [phase, path](BioMenuItem* item, float dt, float elapsed) {
            const float t = elapsed + phase;
            path(item, dt, t);
            if (!item->hasNode())
                return;
            // One full circle per second, so the scale below swings between 0.96 and 1.04.
            const float a = static_cast<float>(static_cast<double>(t * 2.0f) * pi);
            item->node->setScale(1.0f + 0.04f * std::sin(a));
            // The cosine repeats every 120 seconds and the sine every 60. The angle is 180 degrees
            // at t = 0, 0 at t = 30 and -180 at t = 60.
            item->node->setRotation(360.0f * (0.5f * std::cos(a / 120.0f) + 0.5f * std::sin(a / 60.0f)));
        };
        made.push_back(BioMenuItemBuilder(scene)
                           .setPosition(x, y)
                           .setOnCreate(decorate)
                           .setAnimation(animation)
                           .addTo(menu));
        x += step;
    }
    return made;
}

void addTitleLabel(const std::string& text, BioMenuObject* object)
{
    if (!object->node)
        return;
    // RIGHT anchors the label at its right end, so a longer heading grows to the left and its end
    // stays put.
    if (cocos2d::Label* label = makeLabel(text, 1.6f, cocos2d::TextHAlignment::RIGHT))
        object->node->addChild(label);
}
