#pragma once
// Test support for the reader's categories: every one installed once per
// process, and a real base reader that shows given pages and records its turns.
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/reader/FLReaderAccessibilityCategories.h"
// The categories' targets, so that each one installs over its real class.
#include "app/reader/bookweb/PaginatingWebView.h"
#include "app/reader/epub/FLFlowingBookViewController.h"
#include "app/reader/pageturning/FLContinuousWebScrollView.h"
#include "app/reader/picturebook/FLPictureBookWebView.h"
#include "app/reader/search/FLSearchViewController.h"
#include "app/reader/shell/book/FLBookViewController.h"
#include "app/shell/presenting/FLAssetPresentingViewController.h"
#include "platform/frameworks/storeui/VUWebView.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

inline void flaxInstallReaderCategories() {
    static const bool installed = [] {
        for (const OBClass* target : {obClassOf<FLBookViewController>(), obClassOf<FLFlowingBookViewController>(),
                                      obClassOf<FLAssetPresentingViewController>(), obClassOf<FLSearchViewController>(),
                                      obClassOf<PaginatingWebView>(), obClassOf<FLPictureBookWebView>(),
                                      obClassOf<FLContinuousWebScrollView>(), obClassOf<VUWebView>()})
            (void)target;
        for (std::string_view name : FLReaderAccessibilityCategoryNames) VXAccessibilityInstallSafeCategory(name);
        return true;
    }();
    (void)installed;
}

// A base reader whose shown pages a test sets, and which keeps the turns asked of it (page, animated).
struct FLAXTestReader {
    Ref<FLBookViewController> reader;
    std::shared_ptr<OBRange> pages = std::make_shared<OBRange>(OBMakeRange(1, 1));
    std::shared_ptr<std::vector<std::pair<int64_t, bool>>> turns = std::make_shared<std::vector<std::pair<int64_t, bool>>>();

    // With a pagination controller, the reader answers it by name (its own is made only for a book).
    explicit FLAXTestReader(Ref<OBObject> pagination = nullptr) {
        static int made = 0;
        OBClass* cls = OBRegistry::shared().allocateClass("TFLAXReader" + std::to_string(++made), obClassOf<FLBookViewController>());
        if (pagination) {
            // Only the runtime's callers reach it, as the categories do: the report of that is expected.
            OBAssertionCapture expected;
            cls->addMethodWithClosure(obSel("paginationController"),
                                      std::function<OBObject*(OBObject*)>([pagination](OBObject*) { return pagination.get(); }));
        }
        auto shown = pages;
        auto asked = turns;
        cls->addMethodWithClosure(obSel("currentPages"), std::function<OBRange(OBObject*)>([shown](OBObject*) { return *shown; }));
        cls->addMethodWithClosure(obSel("turnToPageNumber:animated:"),
                                  std::function<void(OBObject*, int64_t, bool)>(
                                      [asked](OBObject*, int64_t page, bool animated) { asked->emplace_back(page, animated); }));
        reader = FLBookViewController::makeWithBook<FLBookViewController>(nullptr);
        reader->obSetClass(cls);
    }
};
