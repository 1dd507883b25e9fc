#pragma once
// One series (its books, owned and not) as a library screen of its own on top of the library: the
// series collection in the series theme, no tab bar, and a part in the book-open transition (its
// chrome hides while a book opens from it; the top backdrop is never snapshotted).

#include "app/library/screen/FLLibraryViewController.h"

#include <string>
#include <vector>

class VXTransition;

class FLSeriesLibraryViewController : public FLLibraryViewController {
public:
    // "initWithCollectionID:library:": the series' identifier; its collection is the series collection. A series is
    // refreshed by the series manager when one is given.
    static Ref<FLSeriesLibraryViewController> initWithSeriesID_library(const std::string& seriesID, FLLibrary* library);
    FLSeriesLibraryViewController();
    ~FLSeriesLibraryViewController() override;

    bool vx_tabBarVisible() const { return false; }
    // The views the book-open transition animates: the books view's own (else the content view), the toolbar,
    // the embedded header and the top backdrop, then the books view's additional ones.
    std::vector<Ref<UXView>> transitionContentViews();
    bool transitionViewIsSnapshottable(UXView* view);

    static void obRegister(OBRegistry&);

private:
    void impl_prepareForTransition(VXTransition* transition);
    void impl_cleanupAfterTransition(VXTransition* transition);
    void setChromeAlpha(GFFloat alpha);
};
