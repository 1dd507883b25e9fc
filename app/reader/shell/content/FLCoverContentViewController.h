#pragma once
// The cover page shown before a book's first document: ordinal -2.

#include "app/reader/shell/content/FLContentViewController.h"

class FLCoverContentViewController : public FLContentViewController {
public:
    static constexpr int64_t kCoverOrdinal = -2;
    FLCoverContentViewController() { setOrdinal(kCoverOrdinal); }
    static Ref<FLCoverContentViewController> make() { return makeController<FLCoverContentViewController>(); }

    static void obRegister(OBRegistry&);
};
