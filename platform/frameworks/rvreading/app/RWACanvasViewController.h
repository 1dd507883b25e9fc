#pragma once
// The application's canvas view controller: the text one, which lays the
// canvas out again when its traits change (size classes move page margins).

#include "platform/frameworks/rvreading/app/RVWPVynCanvasViewController.h"

class OBRegistry;
class UXTraitCollection;

class RWACanvasViewController : public RVWPVynCanvasViewController {
public:
    static Ref<RWACanvasViewController> make() { return makeController<RWACanvasViewController>(); }

    static void obRegister(OBRegistry&);

protected:
    friend class UXViewController;
    RWACanvasViewController() = default;
    void impl_traitCollectionDidChange(UXTraitCollection* previous);
};
