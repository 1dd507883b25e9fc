/*
 * Draws small pictures from code and hands them out as images by name. A lookup tries a fixed
 * table of sizes and drawing closures first, then reads the name as a popover background and
 * builds a recipe from its parts; a name that fits neither gives null. The recipe is drawn into a
 * bitmap at the wanted scale, and the image is kept in a cache keyed by name and scale. One mutex
 * guards that cache, while the table is filled once and only read afterwards.
 */
#include "platform/ui/UXToolkitArt.h"

#include "platform/core/OBRuntime.h"
#include "platform/draw/GFColor.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFImage.h"
#include "platform/draw/GFPath.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXScreen.h"

#include <functional>
#include <optional>
#include <map>
#include <mutex>

OB_REGISTERS(UXToolkitArt);

namespace {

// A recipe rather than a picture: the size is in points and the closure draws in those points, so
// the same entry serves every scale.
struct Art {
    GFSize size;
    std::function<void(GFContext&)> draw;  // y grows down
};

// Strokes an open line through the points. The path is not closed, so three points give the two
// arms of a chevron or tick and no third side.
void stroke(GFContext& c, std::initializer_list<GFPoint> points, GFFloat width, const Ref<GFColor>& color) {
    c.beginPath();
    bool first = true;
    for (GFPoint p : points) {
        first ? c.moveToPoint(p.x, p.y) : c.addLineToPoint(p.x, p.y);
        first = false;
    }
    c.setStrokeColor(color);
    c.setLineWidth(width);
    c.strokePath();
}

void disc(GFContext& c, GFRect r, const Ref<GFColor>& color) {
    c.setFillColor(color);
    c.fillEllipseInRect(r);
}

// A stroke is centred on its path, so the box is inset by half the line width, 0.75 of 1.5. In a
// 22-wide box the path runs from 0.75 to 21.25 and the outer edge meets 0 and 22 without being
// clipped.
void ring(GFContext& c, GFRect r) {
    c.setStrokeColor(GFColor::black());
    c.setLineWidth(1.5);
    c.strokeEllipseInRect(GFRectInset(r, 0.75, 0.75));
}

// The map is never freed, so references and iterators into it stay valid for the life of the
// process. The transparent comparator std::less<> lets find take a string_view without building a
// string.
const std::map<std::string, Art, std::less<>>& table() {
    static const auto* arts = new std::map<std::string, Art, std::less<>>{
        {"UXTableDisclosureIndicator",
         {{8, 13}, [](GFContext& c) { stroke(c, {{1.5, 1.5}, {6.5, 6.5}, {1.5, 11.5}}, 2, GFColor::makeWithHexValue(0xC7C7CC)); }}},
        {"UXTableCheckmark",
         {{14, 11}, [](GFContext& c) { stroke(c, {{1, 6}, {5, 10}, {13, 1}}, 2, GFColor::makeWithHexValue(0x007AFF)); }}},
        {"UXTableDeleteControl",
         {{22, 22}, [](GFContext& c) {
              disc(c, {{0, 0}, {22, 22}}, GFColor::makeWithHexValue(0xFF3B30));
              c.setFillColor(GFColor::white());
              // The bar is centred in the 22-point disc: (22 - 12) / 2 = 5 across and (22 - 2) / 2
              // = 10 down.
              c.fillRect({{5, 10}, {12, 2}});
          }}},
        {"UXTableInsertControl",
         {{22, 22}, [](GFContext& c) {
              disc(c, {{0, 0}, {22, 22}}, GFColor::makeWithHexValue(0x4CD964));
              c.setFillColor(GFColor::white());
              c.fillRect({{5, 10}, {12, 2}});
              c.fillRect({{10, 5}, {2, 12}});
          }}},
        {"UXTableReorderControl",
         {{18, 11}, [](GFContext& c) {
              c.setFillColor(GFColor::makeWithHexValue(0xC7C7CC));
              // Bars 1.5 high with gaps of 3 between them; the last ends at 10.5, inside the
              // height of 11.
              for (GFFloat y : {0.0, 4.5, 9.0}) c.fillRect({{0, y}, {18, 1.5}});
          }}},
        {"UXTableMultiselectUnchecked",
         {{22, 22}, [](GFContext& c) {
              c.setStrokeColor(GFColor::makeWithHexValue(0xC7C7CC));
              c.setLineWidth(1);
              // Half a point in on each side, so the 1-wide stroke reaches exactly to 0 and 22.
              c.strokeEllipseInRect({{0.5, 0.5}, {21, 21}});
          }}},
        {"UXTableMultiselectChecked",
         {{22, 22}, [](GFContext& c) {
              disc(c, {{0, 0}, {22, 22}}, GFColor::makeWithHexValue(0x007AFF));
              stroke(c, {{6, 11.5}, {9.5, 15}, {16, 7.5}}, 2, GFColor::white());
          }}},
        {"UXNavigationBarBlackOpaqueBack",
         {{30, 44}, [](GFContext& c) {
              c.setFillColor(GFColor::makeWithHexValue(0x1C1C1E));
              c.fillRect({{0, 0}, {30, 44}});
          }}},
        {"UXNavigationBarBlackBackPressed",
         {{30, 44}, [](GFContext& c) {
              c.setFillColor(GFColor::makeWithHexValue(0x48484A));
              c.fillRect({{0, 0}, {30, 44}});
          }}},
        // Shapes the buttons fill with their title's colour: a ring holding an "i", and one holding a plus.
        {"UXButtonInfo",
         {{22, 22}, [](GFContext& c) {
              ring(c, {{0, 0}, {22, 22}});
              disc(c, {{9.75, 4.75}, {2.5, 2.5}}, GFColor::black());
              c.setFillColor(GFColor::black());
              // The stem runs from 10.1 to 11.9 and the dot above from 9.75 to 12.25, so both are
              // centred on 11.
              c.fillRect({{10.1, 9}, {1.8, 8.5}});
          }}},
        {"UXButtonContactAdd",
         {{22, 22}, [](GFContext& c) {
              ring(c, {{0, 0}, {22, 22}});
              c.setFillColor(GFColor::black());
              c.fillRect({{6, 10.1}, {10, 1.8}});
              c.fillRect({{10.1, 6}, {1.8, 10}});
          }}},
        {"UXNavigationBarBackArrow",
         {{13, 21}, [](GFContext& c) { stroke(c, {{11, 1.5}, {2, 10.5}, {11, 19.5}}, 3, GFColor::black()); }}},
    };
    return *arts;
}

// A popover template's background: the body with its arrow, filled and outlined in the template's colours.
std::optional<Art> popoverArt(std::string_view name) {
    static constexpr std::string_view prefix = "UXPopoverView", middle = "BackgroundArrow";
    if (!name.starts_with(prefix)) return std::nullopt;
    // The search starts after the prefix, and what lies between the two fixed parts is the
    // template. "UXPopoverViewGrayBackgroundArrowUpRight" gives "Gray", with "UpRight" as the
    // rest.
    const size_t at = name.find(middle, prefix.size());
    if (at == std::string_view::npos) return std::nullopt;
    const std::string_view templateName = name.substr(prefix.size(), at - prefix.size());
    std::string_view rest = name.substr(at + middle.size());
    const bool nearEdge = rest.ends_with("Right");
    // Takes off the five letters of "Right", so "UpRight" becomes "Up" and one comparison below
    // serves both widths. A rest of "Right" alone becomes empty and is refused there.
    if (nearEdge) rest.remove_suffix(5);
    if (rest != "Up" && rest != "Down" && rest != "Side") return std::nullopt;
    static const std::map<std::string, std::pair<uint32_t, uint32_t>, std::less<>> colours = {
        {"Default", {0xF7F7F7, 0xC7C7CC}}, {"White", {0xFFFFFF, 0xD1D1D6}}, {"Gray", {0xEBEBEB, 0xB4B4B9}},
        {"Sepia", {0xF8F1E3, 0xC8B99C}},   {"Night", {0x333333, 0x1C1C1C}}, {"Tamble Classic", {0xFFFFFF, 0xC7C7CC}}};
    auto colour = colours.find(templateName);
    if (colour == colours.end()) return std::nullopt;
    constexpr GFFloat arrowHeight = 18, arrowLeft = 10, arrowBase = 37, radius = 8, height = 60;
    const GFFloat width = nearEdge ? 52 : 60;
    const bool up = rest == "Up", down = rest == "Down";
    const Ref<GFColor> fill = GFColor::makeWithHexValue(colour->second.first), edge = GFColor::makeWithHexValue(colour->second.second);
    // Captures by value, because the closure is run after this function has returned and its
    // locals are gone.
    return Art{{width, height}, [=](GFContext& c) {
                   // The half point on each side keeps the 1-wide outline inside the picture. With
                   // the height of 60 the body spans 18 to 59 for Up, 0.5 to 41.5 for Down and 0.5
                   // to 59.5 for Side.
                   const GFRect body{{0.5, up ? arrowHeight : 0.5}, {width - 1, height - (up || down ? arrowHeight : 0) - 1}};
                   Ref<GFPath> path = GFPath::makeWithRoundedRect(body, radius, radius);
                   if (up || down) {
                       // The arrow stands on the body's near edge and stops half a point short of
                       // the picture's: from 18 up to 0.5 for Up, from 41.5 down to 59.5 for Down.
                       // Its tip is at x = 10 + 37 / 2 = 28.5.
                       const GFFloat base = up ? body.origin.y : GFRectGetMaxY(body), tip = up ? 0.5 : height - 0.5;
                       path->moveToPoint({arrowLeft, base});
                       path->addLineToPoint({arrowLeft + arrowBase / 2, tip});
                       path->addLineToPoint({arrowLeft + arrowBase, base});
                       path->closeSubpath();
                   }
                   c.setFillColor(fill);
                   c.addPath(*path);
                   c.fillPath();
                   c.setStrokeColor(edge);
                   c.setLineWidth(1);
                   c.addPath(*path);
                   c.strokePath();
               }};
}

}  // namespace

const std::vector<std::string>& UXToolkitArt::names() {
    // Copies the table's keys once, so the names come in the map's sorted order and the returned
    // reference stays valid.
    static const auto* list = [] {
        auto* v = new std::vector<std::string>;
        for (const auto& [name, art] : table()) v->push_back(name);
        return v;
    }();
    return *list;
}

Ref<UXImage> UXToolkitArt::imageNamed(std::string_view name, GFFloat atScale) {
    // Done before the lookup and the cache key, so a name with and without the ending shares one
    // cached image.
    if (name.ends_with(".png")) name.remove_suffix(4);
    auto it = table().find(name);
    std::optional<Art> made = it == table().end() ? popoverArt(name) : std::nullopt;
    if (it == table().end() && !made) return nullptr;
    // Settled before the key is made: on a screen of scale 2, asking for 0 and asking for 2 find
    // the same entry.
    GFFloat scale = atScale > 0 ? atScale : UXScreen::mainScreen()->scale();
    static std::mutex lock;
    static auto* cache = new std::map<std::pair<std::string, GFFloat>, Ref<UXImage>>;
    // Held through the drawing, so two threads asking for one picture do not both draw it. A
    // drawing closure must therefore not call imageNamed, as std::mutex cannot be locked twice by
    // one thread.
    std::lock_guard<std::mutex> hold(lock);
    // A new key starts as a null slot, which the block below fills.
    Ref<UXImage>& slot = (*cache)[{std::string(name), scale}];
    if (!slot) {
        const Art& art = made ? *made : it->second;
        Ref<GFImage> image = GFImage::makeByDrawing(art.size, scale, false, [&](GFContext& c) { art.draw(c); });
        slot = UXImage::imageWithGFImage_scale_orientation(image, scale, UXImageOrientation::Up);
    }
    return slot;
}

void UXToolkitArt::obRegister(OBRegistry& r) {
    r.def<UXToolkitArt, OBObject>("UXToolkitArt").factory({}).classMethod("imageNamed:scale:", &UXToolkitArt::imageNamed);
}
