/*
 * Drives the serialisation manager through its runtime selectors and checks that a book goes
 * offline only for annotations of a strictly newer version. The first two tests use the Store
 * fixture, which keeps one saved highlight in a shared store and sends the manager its messages.
 * The last test opens two versions of a real package over one stores folder, so the decision is
 * reached through the book's own opening.
 */
#include "HXAnnotationSerializationManager.h"

#include "HXAnnotationTextLocatorTesting.h"

#include "app/textbook/annotations/HXAnnotationCache.h"
#include "app/textbook/model/HXBookVersion.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/rvutility/RVUTemporaryDirectory.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* kBook = "GEO-2";

// A shared store with one highlight of the book, and the book's manager on version 2.0, made by name as the
// document root and the plug-in's helper make it.
struct Store {
    // Members are initialised in declaration order, and the provider's path is built from this
    // root, so it must stay first. It is also destroyed last, after the manager and the provider.
    OBTemporaryDeviceRoot root;
    Ref<DXAnnotationProvider> provider = DXAnnotationProvider::makeWithStorePath(root.path() + "/shared.sqlite", nullptr);
    Ref<OBObject> manager;

    Store() {
        // The record is made in a context of its own and saved, because later reads of the stores
        // go through other contexts.
        auto context = provider->newManagedObjectContext();
        auto a = DXAnnotation::newAnnotationInContext(context.get());
        a->setAnnotationAssetID(kBook);
        a->setAnnotationType(DXAnnotationTypeHighlight);
        EXPECT_TRUE(provider->saveManagedObjectContext(context.get()));
        manager = obSendBoxed(obClassNamed("HXAnnotationSerializationManager"),
                              obSel("annotationSerializationManagerWithAssetID:assetURL:bookVersionString:"
                                    "pathToAssetContextDirectory:isManagedBook:"),
                              {OBValue(kBook), OBValue(OBURL::fileURLWithPath_isDirectory("/books/Geo.folians", true)), OBValue("2.0"),
                               OBValue(""), OBValue(false)})
                      .object();
    }
    // Null when the object made by name is not of this class; the first test asserts it before
    // use, the other helpers dereference it directly.
    HXAnnotationSerializationManager* typed() const { return dynamic_cast<HXAnnotationSerializationManager*>(manager.get()); }
    bool wentOffline(const std::string& incoming, bool copy) const {
        // The device's version is fixed at 2.0, the same as the manager's, so a case varies only
        // the incoming version and the copy flag.
        return obSendBoxed(manager.get(),
                           obSel("wentOfflineAfterHandleAnnotationProvider:willEncounterAnnotationAssetVersion:assetAssetVersion:"
                                 "assetID:assetURL:copyIfGoingOffline:"),
                           {OBValue(Ref<OBObject>(provider)), OBValue(Ref<OBObject>(HXBookVersion::makeWithString(incoming))),
                            OBValue(Ref<OBObject>(HXBookVersion::makeWithString("2.0"))), OBValue(kBook), OBValue(), OBValue(copy)})
            .boolValue();
    }
    // Gives 0 both for a missing offline store and for an empty one, so a caller that needs to
    // tell them apart checks the offline state first. Deleted records count too.
    size_t offlineRecords() const {
        Ref<DXAnnotationProvider> offline = typed()->annotationProviderForOfflineDBWithAssetID(kBook);
        return offline ? DXAnnotation::annotationsForAssetID_includingDeleted_inManagedObjectContext(
                             kBook, true, offline->newManagedObjectContext().get())
                             .size()
                       : 0;
    }
};

}  // namespace

TEST(HXAnnotationSerializationManager, OnlyAnnotationsOfANewerBookVersionTakeTheBookOffline) {
    struct Case {
        const char* incoming;
        bool offline;
    };
    // Versions compare by numeric parts: 10.0 is newer than 2.0 although it sorts before it as
    // text, and 2.0.0 equals 2.0, so it is not strictly newer.
    const Case cases[] = {{"1.9", false}, {"2.0", false}, {"2.0.0", false}, {"2.1", true}, {"10.0", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.incoming);
        // A fresh store for each case, since a book already offline answers false and would spoil
        // the next newer version.
        Store store;
        ASSERT_TRUE(store.typed());
        EXPECT_EQ(store.typed()->assetURL(), "file:///books/Geo.folians/");
        // The answer reports the change made by this call, while the next check reads the state it
        // left.
        EXPECT_EQ(store.wentOffline(c.incoming, false), c.offline);
        EXPECT_EQ(store.typed()->isAssetOfflineWithAssetID(kBook), c.offline);
        // Once offline, the same call changes nothing.
        EXPECT_FALSE(store.wentOffline(c.incoming, false));
    }
}

TEST(HXAnnotationSerializationManager, AMergeOfNewerAnnotationsCopiesTheBooksAnnotationsOffline) {
    Store store;
    const OBSel handle = obSel("handleAnnotationProvider:willMergeVersionMismatchedAnnotationsWithIncomingAnnotationAssetVersion:"
                               "assetAssetVersion:assetID:assetURL:");
    // As the plug-in's helper sends it.
    obSend<void>(store.manager.get(), handle, static_cast<OBObject*>(store.provider.get()),
                 Ref<OBObject>(HXBookVersion::bookVersionWithVersionString("1.0")),
                 Ref<OBObject>(HXBookVersion::bookVersionWithVersionString("2.0")), std::string(kBook), Ref<OBURL>());
    // The older version goes first, while the book is still online; after the 2.1 call this check
    // could no longer hold.
    EXPECT_FALSE(store.typed()->isAssetOfflineWithAssetID(kBook));
    obSend<void>(store.manager.get(), handle, static_cast<OBObject*>(store.provider.get()),
                 Ref<OBObject>(HXBookVersion::bookVersionWithVersionString("2.1")),
                 Ref<OBObject>(HXBookVersion::bookVersionWithVersionString("2.0")), std::string(kBook), Ref<OBURL>());
    ASSERT_TRUE(store.typed()->isAssetOfflineWithAssetID(kBook));
    // The one record is the highlight saved by the fixture, now found in the offline store.
    EXPECT_EQ(store.offlineRecords(), 1u);
}

// As the reader opens a book: annotations made in 2.1 of a book whose device copy is 2.0 take it offline, and the
// book reads its annotations from its own store, leaving the shared one as it was.
TEST(HXAnnotationSerializationManager, ABookOpenedOverAnnotationsOfANewerVersionGoesOffline) {
    Ref<RVUTemporaryDirectory> folder = RVUTemporaryDirectory::make();
    const std::string stores = folder->path() + "/stores";
    const std::string paragraph = "Granite forms when magma cools slowly underground.";
    {
        // The inner scope closes the 2.1 book before the 2.0 one opens; its highlight stays in the
        // stores folder.
        hxlocatortest::Book newer(hxlocatortest::writeIndexedPackage(folder->path() + "/book-2.1.folians", "2.1", {{paragraph}}), stores);
        ASSERT_TRUE(newer.highlight(paragraph));
    }
    const auto manager = [](const std::string& version) {
        return HXAnnotationSerializationManager::makeManager<HXAnnotationSerializationManager>(hxlocatortest::kAssetID, "", version, "",
                                                                                              false);
    };
    // The saved 2.1 highlight alone changes nothing, so the state seen after the next line comes
    // from opening the older book.
    EXPECT_FALSE(manager("2.0")->isAssetOfflineWithAssetID(hxlocatortest::kAssetID));
    hxlocatortest::Book older(hxlocatortest::writeIndexedPackage(folder->path() + "/book-2.0.folians", "2.0", {{paragraph}}), stores);
    EXPECT_TRUE(manager("2.0")->isAssetOfflineWithAssetID(hxlocatortest::kAssetID));
    EXPECT_EQ(older.controller->cachedAnnotationsForContentNode(older.nodes().at(0).get())->numberOfHighlightAnnotations(), 0u)
        << "the offline store starts empty: nothing was copied";
    // The provider still points at the shared store, so the 2.1 highlight is counted there.
    EXPECT_EQ(DXAnnotation::annotationsForAssetID_includingDeleted_inManagedObjectContext(
                  hxlocatortest::kAssetID, true, older.provider->newManagedObjectContext().get())
                  .size(),
              1u);
}
