#pragma once
// Test support: a display environment as configurations see one — bounds of a
// size, and the traits the toolkit gives a window of that size on a phone or a
// tablet of a scale. It adopts the frame environment the way views and view
// controllers do, through the runtime.

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXTraitCollection.h"

#include <cstdio>
#include <string>

class TDisplayEnvironment : public OBObject, public UXTraitEnvironment {
public:
    static Ref<TDisplayEnvironment> make(GFSize size, UXUserInterfaceIdiom idiom = UXUserInterfaceIdiomPhone,
                                         GFFloat scale = 2) {
        static bool once = [] {
            OBRegistry::shared()
                .def<TDisplayEnvironment, OBObject>("TDisplayEnvironment")
                .factory({})
                .exposed("vx_frameEnvironmentBounds", &TDisplayEnvironment::vx_frameEnvironmentBounds)
                .exposed("vx_frameEnvironmentFrame", &TDisplayEnvironment::vx_frameEnvironmentFrame)
                .exposed("traitCollection", &TDisplayEnvironment::traitCollection)
                .adopts("VXFrameEnvironment")
                .adopts("UXTraitEnvironment");
            return true;
        }();
        (void)once;
        Ref<TDisplayEnvironment> e = adopt(new TDisplayEnvironment());
        e->_size = size;
        e->_traits = UXTraitCollection::traitCollectionForWindowSize(size, idiom, scale);
        return e;
    }

    GFRect vx_frameEnvironmentBounds() const { return {{0, 0}, _size}; }
    // Placed away from the origin, so that reading the frame instead of the bounds shows.
    GFRect vx_frameEnvironmentFrame() const { return {{10, 20}, _size}; }
    Ref<UXTraitCollection> traitCollection() const override { return _traits; }
    void traitCollectionDidChange(UXTraitCollection*) override {}

    std::string description() const override {
        char text[64];
        std::snprintf(text, sizeof text, "%s %gx%g@%gx",
                      _traits->userInterfaceIdiom() == UXUserInterfaceIdiomPad ? "tablet" : "phone", _size.width,
                      _size.height, _traits->displayScale());
        return text;
    }

private:
    TDisplayEnvironment() = default;
    GFSize _size;
    Ref<UXTraitCollection> _traits;
};
