#pragma once
// One element that speaks for several children (a row of small controls read as
// one button); one child performs its activation.
#include "app/accessibility/engine/RVAccessibilityElement.h"
#include "platform/draw/geometry/GFGeometry.h"

#include <vector>

class RVAccessibilityGroupButtonElement : public RVAccessibilityElement {
public:
    static Ref<RVAccessibilityGroupButtonElement> makeWithChildren(std::vector<Ref<OBObject>> children, OBObject* parent);
    ~RVAccessibilityGroupButtonElement() override;

    const std::vector<Ref<OBObject>>& children() const noexcept { return _children; }
    void setChildren(std::vector<Ref<OBObject>> children) { _children = std::move(children); }
    Ref<OBObject> childRespondingToPress() const { return _childRespondingToPress.lock(); }
    void setChildRespondingToPress(OBObject* child) { _childRespondingToPress = child; }
    const std::string& accessibilityDescription() const noexcept { return _accessibilityDescription; }
    void setAccessibilityDescription(std::string text) { _accessibilityDescription = std::move(text); }
    const std::string& accessibilityHelp() const noexcept { return _accessibilityHelp; }
    void setAccessibilityHelp(std::string text) { _accessibilityHelp = std::move(text); }

    // The union of the children's "frame" rectangles; the null rectangle without children.
    GFRect boundingFrame() const;
    // Converted with the parent's rvaxFrameFromBounds:.
    GFRect boundingFrameInScreenCoordinates();
    static void obRegister(OBRegistry&);

private:
    RVAccessibilityGroupButtonElement() = default;

    std::vector<Ref<OBObject>> _children;
    Weak<OBObject> _childRespondingToPress;
    std::string _accessibilityDescription;
    std::string _accessibilityHelp;
};
