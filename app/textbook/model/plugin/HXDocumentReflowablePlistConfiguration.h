#pragma once
// The layout configuration of EPUB-based textbooks: the flowing-book
// configuration with the textbook's chrome (two columns on spread pages, the
// page number centred in the footer, a quarter-second chrome animation).

#include "app/reader/epub/FLFlowingBookPlistConfiguration.h"

class HXDocumentReflowablePlistConfiguration : public FLFlowingBookPlistConfiguration {
public:
    static Ref<HXDocumentReflowablePlistConfiguration> make();

    double chromeAnimationInterval() const { return 0.25; }
    int64_t columnCount() { return hasSpreadPages() ? 2 : 1; }
    // Half the environment's width; its height less half the footer's height; both rounded.
    GFPoint pageNumberPosition();
    GFRect topToolbarFrame() { return headerFrame(); }
    bool toolbarSeparatorsVisible() const { return isScroll(); }
    double pageJumpMargin() const { return 20; }

    static void obRegister(OBRegistry&);

private:
    HXDocumentReflowablePlistConfiguration() = default;
};
