#pragma once
// The editor of the wrist device's default replies: the canned replies of category 1.

// The base holds its store by reference: the store's header makes the subclass complete.
#include "platform/frameworks/bandletreplies/BRCannedRepliesStore.h"
#include "platform/frameworks/bandletreplies/BRCannedRepliesViewController.h"

class OBRegistry;

class DVQSDefaultRepliesViewController : public BRCannedRepliesViewController {
public:
    static Ref<DVQSDefaultRepliesViewController> make() { return makeController<DVQSDefaultRepliesViewController>(); }

    static void obRegister(OBRegistry&);

private:
    friend class UXViewController;
    DVQSDefaultRepliesViewController() = default;
    int64_t impl_category() { return 1; }
};
