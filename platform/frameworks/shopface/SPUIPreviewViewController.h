#pragma once
// The store page of one product in a web view, for previews of a book's store
// page: the bag's "product-page" address with the product's store identifier
// (loaded once the view is loaded and the bag has answered), or a product
// page's own web address. Or a preview around another controller's content.

#include "platform/core/OBURL.h"
#include "platform/ui/UXViewController.h"

#include <string>
#include <string_view>

class UXWebView;
class VSURLBag;

inline constexpr std::string_view kSPUIProductPageURLKey = "product-page";

class SPUIPreviewViewController : public UXViewController {
public:
    // "previewViewControllerWithStoreID:": null for anything but a store identifier (digits, not all zeros).
    static Ref<SPUIPreviewViewController> previewViewControllerWithStoreID(const std::string& storeID);
    // The same over another bag (tests, tools).
    static Ref<SPUIPreviewViewController> previewViewControllerWithStoreID_URLBag(const std::string& storeID, Ref<VSURLBag> bag);
    // A product page's own address: null for anything but an http(s) address.
    static Ref<SPUIPreviewViewController> previewViewControllerWithProductURL(OBURL* productURL);
    // "previewViewControllerWithContentViewController:": the content shown as the preview's child.
    static Ref<SPUIPreviewViewController> previewViewControllerWithContentViewController(UXViewController* content);
    // The product page of a store identifier under the bag's base address.
    static Ref<OBURL> productPageURL(OBURL* base, const std::string& storeID);
    ~SPUIPreviewViewController() override;

    UXViewController* contentViewController() const noexcept { return _content.get(); }

    const std::string& storeID() const noexcept { return _storeID; }
    // Made with the view.
    UXWebView* webView() const noexcept { return _webView.get(); }
    // The page asked for; null until the bag has answered (or when it names no web address).
    const Ref<OBURL>& productPageURL() const noexcept { return _productPageURL; }

    static void obRegister(OBRegistry&);

protected:
    SPUIPreviewViewController();
    friend class UXViewController;

private:
    void impl_viewDidLoad();
    void loadProductPage(const Ref<OBURL>& page);

    std::string _storeID;
    Ref<VSURLBag> _bag;
    Ref<UXWebView> _webView;
    Ref<OBURL> _productPageURL, _givenURL;
    Ref<UXViewController> _content;
};
