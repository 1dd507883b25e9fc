/*
 * Supplies the grid view's small pictures by name. The main bundle is asked first, then a map of
 * pictures made earlier, and only then is one drawn in code and kept for the life of the process.
 * The drawing functions only fill a context, which drawn opens, turns into an image and closes.
 */
#include "app/library/gridview/VXGridViewImages.h"

#include "platform/core/OBBundle.h"
#include "platform/draw/GFContext.h"
#include "platform/ui/UXGraphics.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXScreen.h"

#include <functional>
#include <map>
#include <string>

namespace {

// The canvas starts transparent and has the main screen's scale, so shapes are given in points.
// The image must be taken before the context ends.
Ref<UXImage> drawn(GFSize size, const std::function<void(GFContext*)>& draw) {
    UXGraphicsBeginImageContextWithOptions(size, false, UXScreen::mainScreen()->scale());
    draw(UXGraphicsGetCurrentContext());
    Ref<UXImage> image = UXGraphicsGetImageFromCurrentImageContext();
    UXGraphicsEndImageContext();
    return image;
}

// A dark disc with a white cross, ringed in white.
void closeBox(GFContext* c) {
    c->setFillColorRGBA(1, 1, 1, 1);
    c->addEllipseInRect({{0, 0}, {30, 30}});
    c->fillPath();
    c->setFillColorRGBA(0.1, 0.1, 0.1, 1);
    // A disc of 24 inset by 3 in the white one of 30 leaves a ring 3 points wide.
    c->addEllipseInRect({{3, 3}, {24, 24}});
    c->fillPath();
    c->setStrokeColorRGBA(1, 1, 1, 1);
    c->setLineWidth(3);
    c->moveToPoint(10, 10);
    c->addLineToPoint(20, 20);
    c->moveToPoint(20, 10);
    c->addLineToPoint(10, 20);
    c->strokePath();
}

// A red lozenge the badge stretches between its caps.
void badge(GFContext* c) {
    // The disc of 29 starts at 1 on a canvas of 31, leaving a clear point on each side.
    c->setFillColorRGBA(0.85, 0.12, 0.1, 1);
    c->addEllipseInRect({{1, 1}, {29, 29}});
    c->fillPath();
}

// A blue disc with a white tick.
void checkmark(GFContext* c) {
    c->setFillColorRGBA(1, 1, 1, 1);
    c->addEllipseInRect({{0, 0}, {29, 29}});
    c->fillPath();
    c->setFillColorRGBA(0.0, 0.48, 1.0, 1);
    c->addEllipseInRect({{2, 2}, {25, 25}});
    c->fillPath();
    c->setStrokeColorRGBA(1, 1, 1, 1);
    c->setLineWidth(3);
    c->moveToPoint(8, 15);
    c->addLineToPoint(13, 20);
    c->addLineToPoint(21, 9);
    c->strokePath();
}

// A speaker with two sound waves, grey or (selected) white.
void nowPlaying(GFContext* c, GFFloat white) {
    c->setFillColorRGBA(white, white, white, 1);
    c->fillRect({{1, 5}, {3, 4}});
    c->moveToPoint(4, 5);
    c->addLineToPoint(8, 2);
    c->addLineToPoint(8, 12);
    c->addLineToPoint(4, 9);
    c->fillPath();
    c->setStrokeColorRGBA(white, white, white, 1);
    c->setLineWidth(1);
    // Both waves share the centre (8, 7) on the cone's right edge and span 0.9 radians either side
    // of the horizontal. The outer one reaches 8 + 5.5 plus half the line width, 14, within the 15
    // point canvas.
    c->addArc(8, 7, 3, -0.9, 0.9, false);
    c->strokePath();
    c->addArc(8, 7, 5.5, -0.9, 0.9, false);
    c->strokePath();
}

}  // namespace

Ref<UXImage> vxGridViewImage(std::string_view name) {
    if (Ref<UXImage> own = UXImage::imageNamed_inBundle_compatibleWithTraitCollection(name, OBBundle::mainBundle(), nullptr))
        return own;
    // Main thread only, like the cells that ask.
    static auto* kept = new std::map<std::string, Ref<UXImage>, std::less<>>;
    // std::less<> lets the map compare a string_view directly, so a hit builds no string.
    auto found = kept->find(name);
    if (found != kept->end()) return found->second;
    Ref<UXImage> image;
    if (name == "closebox.png") image = drawn({30, 30}, closeBox);
    else if (name == "TVBadge.png") image = drawn({31, 31}, badge);
    else if (name == "blue_circle_checkmark") image = drawn({29, 29}, checkmark);
    else if (name == "NowPlayingListItemIcon.png") image = drawn({15, 14}, [](GFContext* c) { nowPlaying(c, 0.45); });
    else if (name == "NowPlayingListItemIcon_Sel.png") image = drawn({15, 14}, [](GFContext* c) { nowPlaying(c, 1); });
    // A name with no drawing is kept as null, so asking again ends at the map.
    kept->emplace(std::string(name), image);
    return image;
}
