#pragma once
// The look of a series shelf: the night shelves under light chrome and content.
#include "app/mediacore/themes/VXThemdEdorahelfNight.h"

class VXThemeSeries : public VXThemdEdorahelfNight {
public:
    VXThemeSeries();
    static void obRegister(OBRegistry&);

private:
    bool impl_isNight() const { return false; }
    // A new colour on every call, so callers may keep and change it.
    Ref<UXColor> impl_tintColorForNavbarButtons() const;
};
