#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Node.h"
#include "Renderer.h"

namespace cocos2d {

class Texture2D;

namespace detail {
struct LabelFont;
}

// A line or block of text in a TrueType font. The text is laid out when it
// or its style changes and drawn from one cached texture, so a label that
// doesn't change costs one quad per frame. Anchored at its middle.
//
// Layout: lines break at '\n' and, when a width is given (the box width, or
// else the maximum line width), between words; a word longer than a whole
// line keeps its own line. The content size is the box when one is given,
// otherwise the size of the text; the text is aligned inside the box.
class Label : public Node {
public:
    // `font` is a font file name (found through the search paths) or path.
    // Null when the font can't be opened or the size isn't positive.
    static Label* createWithTTF(const std::string& text, const std::string& font, float fontSize,
                                const Size& dimensions = Size::ZERO,
                                TextHAlignment hAlignment = TextHAlignment::LEFT,
                                TextVAlignment vAlignment = TextVAlignment::TOP);

    void setString(const std::string& text);
    const std::string& getString() const { return _text; }

    // Fill colour of the letters (the node's colour tints it further).
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return _textColor; }

    // An outline of `width` pixels around every letter, drawn beneath the
    // fill; the text's box grows by the width on every side. A width of 0
    // or less removes it.
    void enableOutline(const Color4B& color, int width = 1);
    void disableEffect();
    int getOutlineSize() const { return _outlineWidth; }
    const Color4B& getOutlineColor() const { return _outlineColor; }

    // Extra space after every letter but the last on a line.
    void setAdditionalKerning(float space);
    float getAdditionalKerning() const { return _additionalKerning; }

    // Wrap width for a label without a box width; 0 means no wrapping.
    void setMaxLineWidth(float width);
    float getMaxLineWidth() const { return _maxLineWidth; }

    // A box of zero width or height takes that side from the text.
    void setDimensions(float width, float height);
    const Size& getDimensions() const { return _dimensions; }

    void setAlignment(TextHAlignment hAlignment);
    void setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment);
    void setHorizontalAlignment(TextHAlignment hAlignment) { setAlignment(hAlignment, _vAlignment); }
    void setVerticalAlignment(TextVAlignment vAlignment) { setAlignment(_hAlignment, vAlignment); }
    TextHAlignment getHorizontalAlignment() const { return _hAlignment; }
    TextVAlignment getVerticalAlignment() const { return _vAlignment; }

    int getStringNumLines() const { return static_cast<int>(_lines.size()); }
    float getLineHeight() const;
    float getFontSize() const { return _fontSize; }

    void setBlendFunc(const BlendFunc& blendFunc) { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }

    // Drops fonts and glyphs that no label uses any more.
    static void purgeFontCache();

    void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) override;

    using Node::init;
    bool init(const std::string& text, const std::string& font, float fontSize, const Size& dimensions,
              TextHAlignment hAlignment, TextVAlignment vAlignment);

protected:
    template <class T, class... A> friend T* createAutoreleased(A&&...);
    Label();
    ~Label() override;

    struct Line {
        size_t begin, end; // code point range in _codepoints
        float width;       // advances and kerning, without the outline
    };

    void relayout();
    void rasterize();

    std::shared_ptr<detail::LabelFont> _font;
    std::string _text;
    std::vector<char32_t> _codepoints;
    std::vector<Line> _lines;
    float _fontSize = 0.0f;
    Size _dimensions;
    float _maxLineWidth = 0.0f;
    TextHAlignment _hAlignment = TextHAlignment::LEFT;
    TextVAlignment _vAlignment = TextVAlignment::TOP;
    Color4B _textColor = Color4B::WHITE;
    Color4B _outlineColor = Color4B::BLACK;
    int _outlineWidth = 0;
    float _additionalKerning = 0.0f;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;

    // The laid-out text: its block inside the node, and the drawn texture,
    // which covers the block plus a pad for letters that overhang.
    Rect _textRect;
    int _pad = 0;
    Texture2D* _texture = nullptr; // retained
    bool _textureDirty = true;
};

} // namespace cocos2d
