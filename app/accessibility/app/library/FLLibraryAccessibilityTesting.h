/*
 * Gives the library's accessibility tests their common ground. A test first installs the
 * categories over the real classes, then reads a label, value, hint, trait set or sort priority by
 * sending the selector, so the answer goes through the installed category. The recorder stands
 * beside this: it observes notifications from its construction to its destruction and keeps them
 * in order for a test to search.
 */
#pragma once
// Test support for the library's categories: every one installed once per process over its real class,
// and the notifications posted meanwhile.
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/library/FLLibraryAccessibilityCategories.h"
// The categories' targets, so that each one installs over its real class.
#include "app/library/booksviews/FLLibraryBookCoverViewController.h"
#include "app/library/booksviews/FLLibraryBooksListViewController.h"
#include "app/library/bookshelf/FLLibraryBookshelfViewController.h"
#include "app/library/screen/FLCollectionsListCell.h"
#include "app/library/screen/FLCollectionsListViewController.h"
#include "app/library/screen/FLLibraryViewController.h"
#include "app/library/screen/FLSeriesLibraryViewController.h"
#include "app/shell/root/FLMainViewController.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/ui/accessibility/UXAccessibility.h"

#include <string>
#include <utility>
#include <vector>

inline void flaxInstallLibraryCategories() {
    // The static's initialiser runs on the first call and later calls do nothing, so any fixture
    // may call this in its SetUp.
    static const bool installed = [] {
        // Asking for each class comes before the install, so that the targets are there when the
        // categories go over them by name.
        for (const OBClass* target :
             {obClassOf<FLLibrary>(), obClassOf<FLLibraryViewController>(), obClassOf<FLSeriesLibraryViewController>(),
              obClassOf<FLLibraryBookshelfViewController>(), obClassOf<FLLibraryBooksListViewController>(),
              obClassOf<FLCollectionsListViewController>(), obClassOf<FLCollectionsListCell>(),
              obClassOf<FLLibraryBookCoverViewController>(), obClassOf<FLMainViewController>()})
            (void)target;
        for (std::string_view name : FLLibraryAccessibilityCategoryNames) VXAccessibilityInstallSafeCategory(name);
        return true;
    }();
    (void)installed;
}

// The notifications posted while it lives, by number, with their arguments.
class FLAXNotificationRecorder {
public:
    // The observer holds this object's address, which is why copying is deleted and the destructor
    // must remove the observer.
    FLAXNotificationRecorder()
        : _token(UXAccessibility::addObserver([this](UXAccessibilityNotifications n, const OBValue& a) { heard.emplace_back(n, a); })) {}
    ~FLAXNotificationRecorder() { UXAccessibility::removeObserver(_token); }
    FLAXNotificationRecorder(const FLAXNotificationRecorder&) = delete;
    FLAXNotificationRecorder& operator=(const FLAXNotificationRecorder&) = delete;
    // Each match adds one: of three notifications heard, two with number n give 2.
    size_t count(UXAccessibilityNotifications n) const {
        size_t c = 0;
        for (const auto& h : heard) c += h.first == n;
        return c;
    }
    std::vector<std::pair<UXAccessibilityNotifications, OBValue>> heard;

private:
    int _token;
};

// In these helpers a null object gives an empty string or zero, so a test can pass a failed lookup
// straight in.
inline std::string flaxLabel(OBObject* object) { return object ? obSend<std::string>(object, obSel("accessibilityLabel")) : std::string(); }
inline std::string flaxValue(OBObject* object) { return object ? obSend<std::string>(object, obSel("accessibilityValue")) : std::string(); }
inline std::string flaxHint(OBObject* object) { return object ? obSend<std::string>(object, obSel("accessibilityHint")) : std::string(); }
inline uint64_t flaxTraits(OBObject* object) { return object ? obSend<uint64_t>(object, obSel("accessibilityTraits")) : 0; }
inline int64_t flaxSortPriority(OBObject* object) {
    return object ? obSend<int64_t>(object, obSel("_accessibilitySortPriority")) : 0;
}
