#pragma once
// A view that shows its layer's own properties as its own: border, contents
// and how they are cut, placed and scaled. It holds nothing itself.

#include "platform/ui/UXView.h"

#include <string>

class GFColor;
class OBRegistry;
class UXColor;
class UXImage;

class HXCustomLayerView : public UXView {
public:
    static Ref<HXCustomLayerView> make(GFRect frame = GFRectZero);

    Ref<UXColor> borderColor() const;  // null without one
    void setBorderColor(UXColor* color);
    double borderWidth() const;
    void setBorderWidth(double width);
    Ref<OBObject> contents() const;
    void setContents(OBObject* contents);
    GFRect contentsRect() const;
    void setContentsRect(GFRect rect);
    std::string contentsGravity() const;
    void setContentsGravity(std::string gravity);
    double contentsScale() const;
    void setContentsScale(double scale);
    GFRect contentsCenter() const;
    void setContentsCenter(GFRect rect);

    // "setBackgroundColorFromPatternImage:": the image tiled as the background.
    void setBackgroundColorFromPatternImage(UXImage* image);
    // "setContentsFromImage:": the image's bitmap at the image's scale.
    void setContentsFromImage(UXImage* image);

    static void obRegister(OBRegistry&);

protected:
    friend class UXView;
    HXCustomLayerView() = default;
};
