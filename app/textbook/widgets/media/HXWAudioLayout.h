#pragma once
// The audio widget's layout: the poster image as its only child when the
// sound has one, else the transport bar's layouts its transport controller
// asks for (the bar look) or none (the well look).

#include "app/textbook/widgets/media/HXWMovieLayout.h"

class OBRegistry;

class HXWAudioLayout : public HXWMovieLayout {
public:
    static Ref<HXWAudioLayout> makeWithInfo(RVDInfo* info);  // "initWithInfo:"

    bool usesTransportControllerControls() const override { return true; }
    Ref<RVDLayoutGeometry> layoutGeometryForLayout(RVDLayout* layout) override;

    static void obRegister(OBRegistry&);

private:
    HXWAudioLayout() = default;
    void impl_updateChildrenFromInfo();
    RVDLayout* posterLayout() const;
};
