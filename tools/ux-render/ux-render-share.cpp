/*
 * Presents the share sheet that a tree's "share" dictionary asks for and gets it ready to be
 * drawn. showShareSheet has itemOf make the item, for a book or for a highlight, wraps it in the
 * sheet's controller, presents that over the window's root and lets it settle. A static ShareScene
 * holds what must outlive the single calls: the controller, and for a highlight the scratch store
 * and its context. The store is taken down after the sheet has settled, since its texts come from
 * there.
 */
#include "tools/ux-render/ux-render-share.h"

#include "app/reader/sharing/DXAssetActivityItemProvider.h"
#include "app/reader/sharing/VXActivityController.h"
#include "platform/core/OBError.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBValue.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/vxcommoncore/VXActivityViewController.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/ui/UXTransaction.h"
#include "platform/ui/UXWindow.h"

#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace {

// The controller remains here when showShareSheet returns, because the sheet is still on the
// window then.
struct ShareScene {
    Ref<VXActivityController> controller;
    Ref<DXAnnotationProvider> annotations;  // a scratch store: the sheet only reads the highlight's text
    Ref<OBManagedObjectContext> context;
};

ShareScene& scene() {
    static ShareScene s;
    return s;
}

// Returns the function that the item asks for the book's details. It holds its own dictionary and
// URL and no reference to share, so it can be called after this one has returned.
DXAssetActivityItemProviderPropertySource bookFacts(const OBValue& share) {
    OBDictionary facts{{"kDXAssetActivityItemProviderPropertyTitle", share["title"]},
                       {"kDXAssetActivityItemProviderPropertyAuthor", share["author"]},
                       {"kDXAssetActivityItemProviderPropertyStoreId", share["storeId"]}};
    Ref<OBURL> store = share["storeUrl"].isString() ? OBURL::URLWithString(share["storeUrl"].string()) : nullptr;
    return [facts, store](const std::string&, const std::string& key) -> OBValue {
        if (key == "kDXAssetActivityItemProviderPropertyStoreUrl") return store ? OBValue(store) : OBValue();
        return facts[key];
    };
}

// A book needs no store. A highlight is made inside a managed object context, so a scratch store
// is opened for it first; the result is null when that fails.
Ref<DXAssetActivityItemProvider> itemOf(const OBValue& share) {
    if (!share["annotation"].isString()) return DXAssetActivityItemProvider::makeWithPropertySource(bookFacts(share));
    ShareScene& s = scene();
    Ref<OBError> error;
    // The process id keeps runs that go on at the same time from sharing a store.
    const std::string store = (std::filesystem::temp_directory_path() / ("ux-render-share-" + std::to_string(getpid()) + ".sqlite")).string();
    s.annotations = DXAnnotationProvider::makeWithStorePath(store, &error);
    // Without a store the context is null as well, so the one test below covers both failures.
    s.context = s.annotations ? s.annotations->newManagedObjectContext() : nullptr;
    if (!s.context) return nullptr;
    Ref<DXAnnotation> highlight = DXAnnotation::newAnnotationInContext(s.context.get());
    highlight->setAnnotationType(DXAnnotationTypeHighlight);
    highlight->setAnnotationSelectedText(share["annotation"].string());
    Ref<DXAssetActivityItemProvider> item = DXAssetActivityItemProvider::makeWithAnnotation_propertySource(highlight, bookFacts(share));
    item->setCitationsAllowed(share["citationsAllowed"].boolValue());
    return item;
}

}  // namespace

bool showShareSheet(const OBValue& tree, UXWindow* window) {
    const OBValue& share = tree["share"];
    // A tree without the key is no failure: there is nothing to present.
    if (!share.isDictionary()) return true;
    UXViewController* root = window->rootViewController();
    Ref<DXAssetActivityItemProvider> item = itemOf(share);
    if (!root || !item) {
        std::fprintf(stderr, "ux-render: a share sheet needs a root controller to show over\n");
        return false;
    }
    ShareScene& s = scene();
    s.controller = VXActivityController::makeWithActivityItems_applicationActivities({OBValue(item)});
    s.controller->setManagedBook(share["managed"].boolValue());
    root->presentViewController_animated_completion(s.controller->viewController().get(), false);
    // Work queued by the presentation runs first, then the changes it made are flushed, and the
    // layout comes last so that it sees them all.
    OBTestPump::runFor(0.5);
    UXTransaction::flush();
    window->layoutIfNeeded();
    // The annotation store lived only for the sheet's texts.
    if (s.annotations) {
        // The path is copied while the store can still be asked for it. The context goes before
        // the store, and both before the files they use are removed.
        std::string path = s.annotations->storePath();
        s.context = nullptr;
        s.annotations = nullptr;
        // SQLite may keep these side files next to the database. Removing one that does not exist
        // is no error, so all four names are simply tried.
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(path + suffix);
    }
    return true;
}
