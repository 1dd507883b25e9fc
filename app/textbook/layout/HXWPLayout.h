#pragma once
// The layout of a textbook text box that is not a page body: the engine's text
// layout, whose storage takes its annotation source from the section's content
// node when the page controller asks for it.

#include "platform/frameworks/rvreading/layout/RVWPLayout.h"

class OBRegistry;

class HXWPLayout : public RVWPLayout {
public:
    static Ref<HXWPLayout> make() { return adopt(new HXWPLayout()); }

    static void obRegister(OBRegistry&);

private:
    HXWPLayout() = default;
    void impl_wasAddedToLayoutController(RVDLayoutController* controller);
};
