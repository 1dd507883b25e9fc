#pragma once
// The expanded view controller's root view: a plain view, named so that what
// lies behind the full-screen presentation can tell it apart.

#include "platform/ui/UXView.h"

class OBRegistry;

class HXWVynExpandedView : public UXView {
public:
    static Ref<HXWVynExpandedView> make() { return makeWithFrame<HXWVynExpandedView>(GFRectZero); }
    static void obRegister(OBRegistry&);

protected:
    friend class UXView;
    HXWVynExpandedView() = default;
};
