#pragma once
// Test support for the book view's vantage, status-bar, author-preview and
// child-screen categories: a book view controller shown in a window over the
// document view test book, a document view that can report an expanded widget,
// the contents switching's two presentation-mode steps counted, an author
// preview helper; the app's main screen and the recording container are the
// book view tests' own.

#include "app/textbook/bookview/HXBookViewController.h"

#include "app/import/textbook/HXModelContentLoadOperation+PFQWContentLoad.h"
#include "app/textbook/bookview/HXBookViewTesting.h"
#include "app/reader/registry/engine/DXAssetEngine.h"
#include "app/textbook/documentview/HXDocumentViewTestBook.h"
#include "app/textbook/widgets/HXVantageChangeMaster.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRegistry.h"
#include "platform/system/PSDeviceModelScope.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXWindow.h"

#include <memory>
#include <string>
#include <vector>

namespace hxbookvantagetest {

class TExpandableDocumentViewController : public HXDocumentViewController {
public:
    static Ref<TExpandableDocumentViewController> makeWithDocument(RWADocument* document) {
        return makeDocumentViewController<TExpandableDocumentViewController>(document);
    }
    bool showingExpandedWidgetView() { return expanded; }
    bool expanded = false;

protected:
    friend class UXViewController;
    TExpandableDocumentViewController() = default;
};

class TBookViewController : public HXBookViewController {
public:
    static Ref<TBookViewController> make() { return makeController<TBookViewController>(); }
    void upcomingModeChange() { ++upcomingModeChanges; }
    void modeChange() { ++modeChanges; }
    bool isTOCVisible() { return tocVisible; }
    int upcomingModeChanges = 0, modeChanges = 0;
    bool tocVisible = false;

protected:
    friend class UXViewController;
    TBookViewController() = default;
};

// The desktop helper of an author preview: its status, the folder it writes into and the one landscape image.
class TProofingHelper : public OBObject {
public:
    int64_t status() { return current; }
    std::string dstRootPath() { return folder; }
    bool isLandscapePreview(std::string path) { return path == landscape; }
    void cancel() { ++cancels; }
    int64_t current = 0;
    std::string folder, landscape = "Preview/landscape.png";
    int cancels = 0;
};

using hxbookviewtest::TAppInfo;
using hxbookviewtest::TContainer;

inline void registerBookViewTestClasses() {
    hxbookviewtest::registerDoubles();
    static bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        r.def<TExpandableDocumentViewController, HXDocumentViewController>("THXExpandableDocumentViewController")
            .exposed("showingExpandedWidgetView", &TExpandableDocumentViewController::showingExpandedWidgetView);
        r.def<TBookViewController, HXBookViewController>("THXVantageBookViewController")
            .exposed("p_updateTOCForUpcomingPresentationModeChange", &TBookViewController::upcomingModeChange)
            .exposed("p_updateTOCForPresentationModeChange", &TBookViewController::modeChange)
            .exposed("isTOCVisible", &TBookViewController::isTOCVisible);
        r.def<TProofingHelper, OBObject>("THXVantageProofingHelper")
            .exposed("status", &TProofingHelper::status)
            .exposed("dstRootPath", &TProofingHelper::dstRootPath)
            .exposed("isLandscapePreview:", &TProofingHelper::isLandscapePreview)
            .exposed("cancel", &TProofingHelper::cancel);
        return true;
    }();
    (void)once;
}

// One vantage notification as observed: its name, initiator and reason.
struct Posted {
    std::string name;
    OBObject* initiator;
    std::string reason;
    bool operator==(const Posted&) const = default;
};

class BookVantageTest : public UXToolkitTest {
protected:
    void SetUp() override {
        DXAssetEngine::setAppInfoMgr(appInfo);
        for (std::string_view name : {HXVantageWillChangeNotification, HXVantageDidChangeNotification,
                                      HXVantageChangeWasCancelledNotification})
            tokens.push_back(OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
                name, nullptr, nullptr, [this](OBNotification* note) {
                    posted.push_back({note->name(), note->object(), HXVantageChangeReasonOfUserInfo(note->userInfo())});
                }));
    }
    void TearDown() override {
        for (auto& token : tokens) OBNotificationCenter::defaultCenter()->removeObserver(token.get());
        if (pages) pages->teardown();
        // The test book reads its pages with a step of its own; the importer's is the process's again.
        if (book) HXModelContentLoadOperation::setReadingStep(&hx_readContentDocument);
        HXOrivanePubAssetPlugin* plugin = HXOrivanePubAssetPlugin::sharedPlugin();
        plugin->didCloseBook(plugin->currentBook().get());
        window->setRootViewController(nullptr);
        DXAssetEngine::setAppInfoMgr(nullptr);
        UXToolkitTest::TearDown();
    }
    // The book view in the window with the test book's pages as its document view, not yet in front.
    void showWithPages() {
        book = std::make_unique<hxdocumentviewtest::Book>();
        book->root->documentDidLoad();
        pages = TExpandableDocumentViewController::makeWithDocument(book->document.get());
        controller->setDocumentViewController(pages);
        window->setRootViewController(controller.get());
        window->layoutIfNeeded();
        commit();
    }

    // Before the members below make the doubles.
    bool registered = (registerBookViewTestClasses(), true);
    PSDeviceModelScope tablet{PSDeviceModel::tablet()};
    Ref<UXWindow> window = makeVisibleWindow({768, 1024});
    Ref<TAppInfo> appInfo = adopt(new TAppInfo());
    Ref<TBookViewController> controller = TBookViewController::make();
    std::unique_ptr<hxdocumentviewtest::Book> book;
    Ref<TExpandableDocumentViewController> pages;
    std::vector<Ref<OBObject>> tokens;
    std::vector<Posted> posted;
};

}  // namespace hxbookvantagetest
