#pragma once
// A footnote of the book shown in a popover: the note's markup with the
// reader's user style sheet, in the theme's footnote colours.

#include "app/reader/shell/base/FLViewController.h"
#include "platform/core/OBURL.h"
#include "platform/web/view/UXWebView.h"

#include <string>

class DOMElement;

class FLFootnoteViewController : public FLViewController {
public:
    FLFootnoteViewController() = default;
    // The popover's size: a note is a few lines.
    static constexpr GFSize kPreferredSize{320, 200};
    // The element's markup is the note; the base URL resolves its images and links.
    static Ref<FLFootnoteViewController> makeWithTitle_forNode_withUserStylesheet(const std::string& title,
                                                                                DOMElement* node,
                                                                                const std::string& userStylesheet,
                                                                                OBURL* baseURL);
    const std::string& title() const noexcept { return _title; }
    // The page the web view shows.
    const std::string& html() const noexcept { return _html; }
    UXWebView* webView();

    // The note's page: the style sheet cannot end its style element early.
    static std::string pageForNote(const std::string& noteMarkup, const std::string& userStylesheet);

    static void obRegister(OBRegistry&);

private:
    void impl_viewDidLoad();
    void applyTheme();

    std::string _title;
    std::string _html;
    Ref<OBURL> _baseURL;
    Ref<UXWebView> _webView;
};
