/*
 * Tests finding a root's view controller and committing a root's user data, with small doubles in
 * place of the document view, the user-data context and its manager. The doubles are registered
 * once by class name and selector, because the code under test reaches them that way. The first
 * test opens a book on the shared plug-in and must close it again, while the second steers the
 * context double through static members.
 */
#include "HXDocumentRoot+Vyn.h"

#include "HXPluginTesting.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/plugin/HXDocumentRoot+HXUserDataControllerCommon.h"
#include "app/textbook/model/plugin/HXOrivanePubAssetPlugin.h"
#include "platform/core/OBAssertion.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"

#include <gtest/gtest.h>

using namespace hxplugintest;

namespace {

// The document view controller as the book view controller holds it.
class TDocumentView : public OBObject {
public:
    Ref<OBObject> root;
    Ref<OBObject> documentRoot() const { return root; }
};

// The user-data store ("Textbook user data"): its context saves, or fails as told.
class TUserDataContext : public OBObject {
public:
    // Static, so the test can steer and count saves without holding the context that the manager
    // creates.
    static inline bool fail = false;
    static inline int saves = 0;
    bool save(Ref<OBError>* error) {
        ++saves;
        // Follows the usual error convention: false is returned, and the error is filled only when
        // the caller gave a slot for it.
        if (fail && error) *error = OBError::make("OBCocoaErrorDomain", 134030, "disk full");
        return !fail;
    }
};
class TUserDataManager : public OBObject {
public:
    Ref<OBObject> newManagedObjectContext() { return adopt(new TUserDataContext()); }
};

void registerDoubles() {
    // Both tests call this; the static initializer makes the second call do nothing, so no class
    // is defined twice.
    static bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        r.def<TDocumentView, OBObject>("TVynDocumentView").exposed("documentRoot", &TDocumentView::documentRoot);
        r.def<TUserDataContext, OBObject>("TVynUserDataContext").exposed("save:", &TUserDataContext::save);
        r.def<TUserDataManager, OBObject>("HXUserDataManager")
            .exposed("newManagedObjectContext", &TUserDataManager::newManagedObjectContext);
        return true;
    }();
    (void)once;
}

}  // namespace

TEST(HXDocumentRoot_Vyn, TheOpenBooksViewControllerWhenItShowsThisRoot) {
    installDoubles();
    registerDoubles();
    HXOrivanePubAssetPlugin* plugin = HXOrivanePubAssetPlugin::sharedPlugin();
    // Two contexts give two unrelated roots, one shown by the book and one not.
    Ref<RVPObjectContext> context = RVPObjectContext::make(), other = RVPObjectContext::make();
    Ref<HXDocumentRoot> root = HXDocumentRoot::makeWithContext(context.get());
    Ref<HXDocumentRoot> stranger = HXDocumentRoot::makeWithContext(other.get());
    OBAssertionCapture capture;
    EXPECT_FALSE(viewController(root.get()));  // no book open: none, nothing reported
    EXPECT_TRUE(capture.reports().empty());

    auto book = adopt(new TBookViewController());
    auto view = adopt(new TDocumentView());
    view->root = root;
    book->documentView = view;
    // The plug-in keeps a bare pointer, so the local reference must keep the book alive until
    // willCloseBook below.
    plugin->willOpenBook(book.get());
    // Sent by selector to cover the registered method; the other checks call the function
    // directly.
    EXPECT_EQ(obSend<Ref<OBObject>>(root.get(), obSel("viewController")), Ref<OBObject>(view));
    EXPECT_FALSE(viewController(stranger.get()));
    EXPECT_TRUE(capture.contains("There should never be more than one documentRoot"));
    // The plug-in outlives this test, so the book must be taken off it before the local objects go
    // away.
    plugin->willCloseBook(book.get());
}

TEST(HXDocumentRoot_Vyn, CommittingSavesTheUserDataAndReportsAFailure) {
    registerDoubles();
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXDocumentRoot> root = HXDocumentRoot::makeWithContext(context.get());
    commitUserDataChanges(root.get());  // before load there is no user data to save
    root->setBookDescription(HXBookDescription::makeWithAsset_summary(nullptr, {}));
    root->documentDidLoad();
    ASSERT_TRUE(root->moc());
    // Zeroed after loading, so only the commits below are counted.
    TUserDataContext::saves = 0;
    TUserDataContext::fail = false;
    OBAssertionCapture capture;
    obSend<void>(root.get(), obSel("commitUserDataChanges"));
    EXPECT_EQ(TUserDataContext::saves, 1);
    EXPECT_TRUE(capture.reports().empty());
    TUserDataContext::fail = true;
    commitUserDataChanges(root.get());
    EXPECT_EQ(TUserDataContext::saves, 2);  // not retried
    EXPECT_TRUE(capture.contains("Error saving user data:"));
    EXPECT_TRUE(capture.contains("disk full"));
    // The flag is static and would otherwise still be set while the root closes and in later
    // tests.
    TUserDataContext::fail = false;
    root->willClose();
}
