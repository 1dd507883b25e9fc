#pragma once
// The root view of the book's intro media: a plain view, named so that the
// accessibility layer can tell it from others.

#include "platform/ui/UXView.h"

class OBRegistry;

class HXVynIntroMediaView : public UXView {
public:
    static Ref<HXVynIntroMediaView> makeWithFrame(GFRect frame) { return UXView::makeWithFrame<HXVynIntroMediaView>(frame); }
    static void obRegister(OBRegistry&);

private:
    friend class UXView;
    HXVynIntroMediaView() = default;
};
