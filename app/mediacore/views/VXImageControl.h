#pragma once
// Drives an image view: the picture fitted in it, an optional reflection
// below the picture and an optional hairline frame around the shown picture.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/draw/GFGeometry.h"

class UXImage;
class UXImageView;
class UXView;

class VXImageControl : public OBObject {
public:
    static Ref<VXImageControl> make() { return adopt(new VXImageControl()); }

    UXImageView* view();
    Ref<UXImage> image();
    const OBValue& value() const noexcept { return _value; }
    // Data becomes an image, an image is shown as it is; anything else is ignored.
    void setValue(const OBValue& value);
    bool showStroke() const noexcept { return _showStroke; }
    void setShowStroke(bool on) { _showStroke = on; }
    bool showsReflection() const;
    void setShowsReflection(bool on);

    UXImageView* reflection();
    void updateReflection();
    void updateStroke();
    // The bottom strip of the view, mirrored and fading out over the height.
    Ref<UXImage> reflectedImageRepresentationWithHeight(GFFloat height);

    static void obRegister(OBRegistry&);

private:
    VXImageControl() = default;
    // The picture's width over its height, or 0 without a picture.
    GFFloat pictureAspect();

    Ref<UXImageView> _view;
    Ref<UXImageView> _reflection;
    Ref<UXView> _leftStroke;
    Ref<UXView> _rightStroke;
    Ref<UXView> _topStroke;
    Ref<UXView> _bottomStroke;
    bool _showStroke = false;
    OBValue _value;
};
