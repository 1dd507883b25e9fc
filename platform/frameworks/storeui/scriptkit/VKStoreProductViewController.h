#pragma once
// The product page sheet of the in-app store. getCanLoadURL:completionBlock:
// answers, once and on the main queue, whether the sheet can show an address:
// an http(s) address on a host the store bag trusts that names a product by
// its "id".

#include "platform/core/OBURL.h"
#include "platform/ui/UXViewController.h"

#include <functional>

class OBRegistry;

class VKStoreProductViewController : public UXViewController {
public:
    using CanLoadBlock = std::function<void(bool canLoad)>;
    // The store bag asked is the process's (type 0).
    static void getCanLoadURL_completionBlock(OBURL* url, CanLoadBlock completion);

    static void obRegister(OBRegistry&);

protected:
    VKStoreProductViewController() = default;
    friend class UXViewController;
};
