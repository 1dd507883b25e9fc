#pragma once
// What painting reads of a box's computed style, typed once when the display
// list is built: colours, the background, border colours and radius, text
// decorations, opacity and z-index. The cascade keeps these as texts; a text
// that does not parse reads as the property's initial value.
#include "platform/draw/GFGeometry.h"
#include "platform/web/css/ComputedStyle.h"
#include <optional>
#include <string>

struct WebPaintColor {
    double r = 0, g = 0, b = 0, a = 0;  // 0–1, straight alpha
    bool isVisible() const noexcept { return a > 0; }
    static WebPaintColor of(const CSSColor& c) { return c.valid ? WebPaintColor{c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0} : WebPaintColor{}; }
};

// A background position or size component: px, a percentage, or auto (sizes only).
struct WebPaintLength {
    double value = 0;
    bool percent = false, isAuto = false;
    double resolve(double base) const { return percent ? value * base / 100 : value; }
};

struct WebPaintBackground {
    WebPaintColor color;
    std::string imageURL;  // as written, resolved by the builder; empty: none
    bool repeatX = true, repeatY = true;
    WebPaintLength positionX{0, true}, positionY{0, true};
    enum class Size : uint8_t { Auto, Cover, Contain, Lengths } size = Size::Auto;
    WebPaintLength width{0, false, true}, height{0, false, true};
};

enum WebPaintDecoration : uint8_t { WebPaintUnderline = 1, WebPaintOverline = 2, WebPaintLineThrough = 4 };

class WebPaintStyle {
public:
    explicit WebPaintStyle(const ComputedStyle& style);

    WebPaintColor textColor;
    WebPaintBackground background;
    WebPaintColor borderColor[4];  // top, right, bottom, left
    double borderRadius = 0;       // px, one radius for every corner
    uint8_t decorations = 0;       // WebPaintDecoration bits the box itself sets
    WebPaintColor decorationColor;
    double opacity = 1;
    std::optional<int64_t> zIndex;  // none: auto

    // A colour text: currentcolor is the text colour; none when it is no colour.
    static std::optional<WebPaintColor> color(const std::string& text, const WebPaintColor& current);

private:
    void readBackground(const ComputedStyle& style);
    void readBackgroundWord(const std::string& word, int& positionIndex);
};
