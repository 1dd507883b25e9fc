#pragma once
// A controller's top or bottom layout guide: how far the bars above (status
// bar, navigation bar) or below (tab bar, toolbar) reach into its view. The
// length is read when asked, from the view's safe-area insets, so it follows
// bars that hide and show; zero while the view is not loaded.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

class OBRegistry;
class UXViewController;

class UXLayoutGuide : public OBObject {
public:
    enum class Edge { Top, Bottom };
    static Ref<UXLayoutGuide> make(UXViewController* controller, Edge edge);

    GFFloat length() const;

    static void obRegister(OBRegistry&);

private:
    UXLayoutGuide() = default;
    Weak<UXViewController> _controller;
    Edge _edge = Edge::Top;
};
