/*
 * Lets a test describe a book by editing a map of facts and then see what a share of it delivers.
 * The property source reads that map when a provider asks and counts the asks, so tests can check
 * caching too. Annotations are created in the context that SetUp opens, and a share runs through a
 * real controller and sheet to return the items for one activity type.
 */
#pragma once
// Test support for sharing: a book's facts as a property source, annotations in a
// temporary annotation store, an open book that names chapters and pages, and the
// share sheet the providers go into.

#include "app/reader/sharing/DXAnnotationPaginationDataSource.h"
#include "app/reader/sharing/DXAssetActivityItemProvider.h"
#include "app/reader/sharing/VXActivityController.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/vxcommoncore/VXActivityViewController.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/ui/UXTesting.h"

#include <map>
#include <string>

// The open book: chapter titles and pages by selected text.
class TOpenBook : public OBObject, public DXAnnotationPaginationDataSource {
public:
    static Ref<TOpenBook> make() {
        // The static initializer runs once per process, so the class is registered before its
        // first object exists and never a second time.
        static bool once = [] {
            OBRegistry::shared().def<TOpenBook, OBObject>("TOpenBook").adopts("DXAnnotationPaginationDataSource");
            return true;
        }();
        (void)once;
        return adopt(new TOpenBook());
    }
    // Pages are looked up by the selected text, so two annotations with the same text share a
    // range. A text that is not in the map has no page, which OBNotFound expresses.
    OBRange pageRangeForAnnotation(DXAnnotation* a) override {
        auto it = pages.find(a->annotationSelectedText());
        return it == pages.end() ? OBRange{OBNotFound, 0} : it->second;
    }
    std::string chapterTitleForAnnotation(DXAnnotation*) override { return chapter; }
    std::string chapter = "Chapter One";
    std::map<std::string, OBRange> pages;
};

class DXSharingTest : public UXToolkitTest {
protected:
    void SetUp() override {
        Ref<OBError> error;
        store = DXAnnotationProvider::makeWithStorePath(root.path() + "/annotations.sqlite", &error);
        // A failed assertion leaves SetUp here, so no context is asked of a missing store.
        ASSERT_TRUE(store) << (error ? error->description() : "");
        context = store->newManagedObjectContext();
        // Title and author are the only facts at the start; a test adds or erases others to reach
        // the case it needs.
        facts = {{"kDXAssetActivityItemProviderPropertyTitle", OBValue("Emma")},
                 {"kDXAssetActivityItemProviderPropertyAuthor", OBValue("Jane Austen")}};
    }
    // The book's facts; a key of "StoreUrl" or "StoreShortUrl" answers a URL, and each ask is counted.
    DXAssetActivityItemProviderPropertySource propertySource() {
        // The lambda holds the fixture's pointer, so a provider must not ask after the test has
        // ended. It reads the facts at the time of asking, so a change made after the source was
        // created is still seen.
        return [this](const std::string&, const std::string& key) -> OBValue {
            // Counted before the lookup, so asks for a fact that is absent count as well.
            ++asked[key];
            auto it = facts.find(key);
            if (it == facts.end()) return {};
            if (key.ends_with("Url")) return OBValue(OBURL::URLWithString(it->second.string()));
            return it->second;
        };
    }
    // Leaving out the short link does not remove one that an earlier call stored.
    void storeBook(const std::string& storeId, const std::string& url, const std::string& shortURL = {}) {
        facts["kDXAssetActivityItemProviderPropertyStoreId"] = OBValue(storeId);
        facts["kDXAssetActivityItemProviderPropertyStoreUrl"] = OBValue(url);
        if (!shortURL.empty()) facts["kDXAssetActivityItemProviderPropertyStoreShortUrl"] = OBValue(shortURL);
    }
    Ref<DXAnnotation> highlight(const std::string& selected, const std::string& note = {}, int32_t style = 3, bool underline = false) {
        Ref<DXAnnotation> a = DXAnnotation::newAnnotationInContext(context.get());
        a->setAnnotationAssetID("book-1");
        a->setAnnotationType(DXAnnotationTypeHighlight);
        a->setAnnotationStyle(style);
        a->setAnnotationIsUnderline(underline);
        a->setValue_forKey(OBValue(selected), "annotationSelectedText");
        // An empty note is not written at all, so the annotation stays one without a note.
        if (!note.empty()) a->setValue_forKey(OBValue(note), "annotationNote");
        return a;
    }
    // The item each activity type gets from a share of the item, through the controller's sheet.
    OBArray shared(const Ref<DXAssetActivityItemProvider>& item, std::string_view type, std::string* subject = nullptr) {
        // A new controller and sheet are made for each call, so one share cannot affect the next.
        Ref<VXActivityController> controller = VXActivityController::makeWithActivityItems_applicationActivities({OBValue(item)});
        Ref<VXActivityViewController> sheet = controller->viewController();
        // When the sheet does not offer the type, the result is empty and the subject is left
        // untouched.
        if (!sheet->chooseActivityType(std::string(type))) return {};
        if (subject) *subject = sheet->sharedSubject();
        return sheet->sharedItems();
    }
    // Numbers the words so that a test can tell where a text was cut: a count of 3 gives "word1
    // word2 word3", and 0 gives an empty string.
    static std::string words(size_t count, std::string_view word = "word") {
        std::string text;
        for (size_t i = 0; i < count; ++i) text += (i ? " " : "") + std::string(word) + std::to_string(i + 1);
        return text;
    }

    // Declared before the context, so it is destroyed after it: members go in reverse order.
    Ref<DXAnnotationProvider> store;
    Ref<OBManagedObjectContext> context;
    std::map<std::string, OBValue> facts;
    std::map<std::string, int> asked;
};
