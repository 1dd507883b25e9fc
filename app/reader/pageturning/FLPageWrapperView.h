#pragma once
// The wrapper of the first document the scrolling controller places: a plain view
// the document's view fills, one viewport long.

#include "platform/ui/UXView.h"

class FLPageWrapperView : public UXView {
public:
    FLPageWrapperView() = default;
    static void obRegister(OBRegistry&);
};
