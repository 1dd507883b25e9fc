#pragma once
// The content controller of one fixed-layout page: its web view is a
// picture-book web view at the page's size on screen (the declared size,
// scaled down to fit the screen, never up), it counts as one page (as the
// base does), and it
// leaves the reader's preload queue when it goes off screen.

#include "app/reader/epub/FLHTMLContentViewController.h"

class FLPictureBookWebView;

class FLPictureBookContentViewController : public FLHTMLContentViewController {
public:
    static Ref<FLPictureBookContentViewController> make() { return makeController<FLPictureBookContentViewController>(); }
    ~FLPictureBookContentViewController() override;

    // The declared page fitted into a screen of the given size, keeping its aspect ratio, rounded to
    // whole points; a side not above 0 is returned as it is (rounded) after a logged error.
    static GFSize webViewSizeForPageSize_screenSize(GFSize page, GFSize screen);
    GFSize webViewSize();
    FLPictureBookWebView* pictureBookWebView() const;
    GFRect rectForContentAtPoint(GFPoint point);

    static void obRegister(OBRegistry&);

protected:
    friend class UXViewController;
    FLPictureBookContentViewController() = default;

private:
    void impl_loadView();
    void impl_viewWillDisappear(bool animated);
};
