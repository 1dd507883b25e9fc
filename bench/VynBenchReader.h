#pragma once
// The reader's view controller of a book's helper, as the reader benchmarks ask for it: the helper's
// request, the main run loop pumped until it answers.

#include "bench/VynWebLayoutPeer.h"

#include "app/reader/registry/DXHelper.h"
#include "platform/core/OBError.h"

inline Ref<OBObject> vynHelperViewController(OBObject* helper) {
    DXHelper* h = DXHelper::of(helper);
    if (!h) return nullptr;
    Ref<OBObject> controller;
    bool done = false;
    h->helperViewControllerWithOptions_completion({}, [&](Ref<OBObject> vc, Ref<OBError>) {
        controller = vc;
        done = true;
    });
    vynPumpUntil([&] { return done; });
    return controller;
}
