#pragma once
// The rep of a section: its pages' reps are its children and it draws nothing
// itself, so it never gets a bitmap.

#include "platform/frameworks/rvreading/canvas/RVDContainerRep.h"
#include "platform/draw/GFGeometry.h"

class OBRegistry;

class HXSectionRep : public RVDContainerRep {
public:
    static Ref<HXSectionRep> make() { return adopt(new HXSectionRep()); }
    // Reported for a rect that is not empty; nothing is drawn either way.
    void setNeedsDisplayInRect(GFRect rect);
    void drawInLayerContext(OBObject* context);
    bool masksToBounds() const { return true; }

    static void obRegister(OBRegistry&);

protected:
    HXSectionRep() = default;

private:
    bool impl_directlyManagesLayerContent() { return true; }
    void impl_drawInContext(GFContext*) {}
};
