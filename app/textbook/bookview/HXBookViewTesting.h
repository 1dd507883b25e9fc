#pragma once
// For the book view's tests: packages from the importer's fixture builder, the
// book description the plug-in makes for one, a container that records what the
// book view asks of it and closes as the presenting container does (the error
// block right after the dismissal), the open animator's "bookContentDidLoad"
// counted, and the app's main view controller that alerts land on.

#include "app/import/textbook/PFQWTesting.h"
#include "app/reader/registry/DXAssetViewControllerDelegate.h"
#include "app/reader/registry/engine/DXAssetEngine.h"
#include "app/textbook/bookview/HXBookViewController.h"
#include "app/textbook/documentview/HXDocumentViewController.h"
#include "app/textbook/model/HXBookDescription.h"
#include "app/textbook/model/HXBookOpener.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/plugin/HXAsset.h"
#include "app/textbook/model/plugin/HXOrivanePubAssetPlugin.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRegistry.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/ui/UXAlertController.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXWindow.h"

#include <filesystem>
#include <string>
#include <vector>

// The importer's folder is added after the textbook's, so its registration (the structure read the opener
// calls by name) is run here; so is the chapter browser's, added after the book view, which makes it by name.
void obRegisterLibrary_app_import_textbook(OBRegistry&);
void obRegisterLibrary_app_import_widgets(OBRegistry&);
void obRegisterLibrary_app_import_epub(OBRegistry&);
void obRegisterLibrary_app_textbook_bookview_chapterbrowser(OBRegistry&);

namespace hxbookviewtest {

class TContainer : public OBObject, public DXAssetViewControllerDelegate {
public:
    std::vector<std::string> calls;
    void assetViewController_willOpen(OBObject*, bool) override { calls.push_back("willOpen"); }
    void assetViewController_willClose(OBObject*, bool) override { calls.push_back("willClose"); }
    bool assetViewController_requestOpenURL(OBObject*, OBURL*) override { return false; }
    bool assetViewController_requestClose(OBObject* c, bool animated) override {
        return assetViewController_requestClose_withErrorBlock(c, animated, {});
    }
    bool assetViewController_requestClose_withErrorBlock(OBObject*, bool, std::function<void(Ref<OBError>)> block) override {
        calls.push_back("requestClose");
        if (block) block(nullptr);
        return true;
    }
    bool assetViewController_requestJumpToStore(OBObject*, bool) override { return false; }
    bool assetViewControllerRequestToBuy(OBObject*) override { return false; }
    void assetViewController_handleFamilyChangeError(OBObject*, OBError*) override { calls.push_back("familyChange"); }
    void assetViewControllerSignificantReadingLocationChange(OBObject*) override { calls.push_back("significant"); }
    Ref<OBObject> assetViewControllerMinifiedBarButtonItem(OBObject*) override { return {}; }
    Ref<OBObject> assetViewControllerBuyButtonItem_isSample_isPreorder_storeID(OBObject*, bool, bool, const std::string&) override {
        return {};
    }
    Ref<OBObject> assetViewController_buyButtonFromBarButtonItem(OBObject*, OBObject*) override { return {}; }
    Ref<OBObject> assetViewControllerProductProfile(OBObject*) override { return {}; }
    size_t count(const std::string& call) const { return size_t(std::count(calls.begin(), calls.end(), call)); }
};

class TAnimator : public OBObject {
public:
    int told = 0;
    void bookContentDidLoad() { ++told; }
};

class TAppInfo : public OBObject {
public:
    Ref<UXViewController> main = UXViewController::make();
    Ref<OBObject> mainViewController() { return main; }
};

inline void registerDoubles() {
    static const bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        r.def<TContainer, OBObject>("THXBookViewContainer").adopts("DXAssetViewControllerDelegate");
        r.def<TAnimator, OBObject>("THXBookViewAnimator").exposed("bookContentDidLoad", &TAnimator::bookContentDidLoad);
        r.def<TAppInfo, OBObject>("THXBookViewAppInfo").exposed("mainViewController", &TAppInfo::mainViewController);
        return true;
    }();
    (void)once;
}

// Every file of a folder with its bytes, to see that opening wrote nothing there.
inline std::vector<std::pair<std::string, std::string>> folderContents(const std::string& folder) {
    namespace fs = std::filesystem;
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& item : fs::recursive_directory_iterator(folder)) {
        std::ifstream in(item.path(), std::ios::binary);
        files.emplace_back(fs::relative(item.path(), folder).generic_string(),
                           item.is_regular_file() ? std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()) : "");
    }
    std::sort(files.begin(), files.end());
    return files;
}

class BookViewTest : public UXToolkitTest {
protected:
    void SetUp() override {
        registerDoubles();
        obRegisterLibrary_app_import_textbook(OBRegistry::shared());
        // A reflowable test book's ".epub" documents, with their widgets.
        obRegisterLibrary_app_import_widgets(OBRegistry::shared());
        obRegisterLibrary_app_import_epub(OBRegistry::shared());
        obRegisterLibrary_app_textbook_bookview_chapterbrowser(OBRegistry::shared());
        DXAssetEngine::setAppInfoMgr(appInfo);
        window->setRootViewController(appInfo->main.get());
        plugin->didCloseBook(plugin->currentBook().get());
    }
    void TearDown() override {
        plugin->didCloseBook(plugin->currentBook().get());
        DXAssetEngine::setAppInfoMgr(nullptr);
        window->setRootViewController(nullptr);
        UXToolkitTest::TearDown();
    }

    // The fixture builder's package with one page a chapter: Cells is page 0, Genes page 1, Glossary page 2.
    static textbookfixture::Package onePageChapters() {
        textbookfixture::Package p;
        for (textbookfixture::Chapter& chapter : p.chapters) chapter.pages = 1;
        return p;
    }
    // A package in the test's books folder.
    std::string package(const textbookfixture::Package& p = onePageChapters(), const std::string& name = "Biology.folians") {
        return textbookfixture::write(p, root.path() + "/books/" + name);
    }
    static Ref<HXBookDescription> describe(const std::string& path, const std::string& assetID = "BOOK-1") {
        return HXBookDescription::makeWithAsset_summary(HXAsset::assetWithURL_assetID(OBURL::fileURLWithPath(path), assetID), {});
    }
    // The controller as the plug-in makes it, with the container and animator attached.
    Ref<HXBookViewController> controllerFor(const std::string& path) {
        Ref<HXBookViewController> made = obCast<HXBookViewController>(plugin->viewControllerForBook(describe(path).get()));
        if (!made) return nullptr;
        made->setAssetViewControllerDelegate(container.get());
        made->setContentOpenAnimator(animator);
        return made;
    }
    // Opens and waits for the read; the book finishes loading once its view is in the window.
    void openAndRead(HXBookViewController* controller, bool showView = true) {
        controller->open(true);
        ASSERT_TRUE(OBTestPump::runUntil([&] { return !controller->bookOpener() || controller->bookOpener()->isFinished(); }));
        if (showView) show(controller);
        OBTestPump::drain();
    }
    void show(HXBookViewController* controller) {
        controller->view()->setFrame(window->bounds());
        window->addSubview(controller->view());
        OBTestPump::drain();
    }
    // The alert on the main view controller, dismissed for the next one.
    std::string takeAlert() {
        auto* alert = dynamic_cast<UXAlertController*>(appInfo->main->presentedViewController());
        if (!alert) return {};
        std::string title = alert->title();
        appInfo->main->dismissViewControllerAnimated_completion(false, {});
        return title;
    }

    Ref<UXWindow> window = makeVisibleWindow({768, 1024});
    HXOrivanePubAssetPlugin* plugin = HXOrivanePubAssetPlugin::sharedPlugin();
    Ref<TContainer> container = adopt(new TContainer());
    Ref<TAnimator> animator = adopt(new TAnimator());
    Ref<TAppInfo> appInfo = adopt(new TAppInfo());
};

}  // namespace hxbookviewtest
