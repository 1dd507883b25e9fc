#pragma once
// One document of the script store: a store page, named by a bag key or by a
// web address, loaded once its view is (through the store page's bounded,
// web-only request) and shown in a web controller. A product page's document
// also names its lockup ({"title", "artworkURL", and the product's store "id"}),
// shown over the page's top; a tap on it sends the page "productLockupSelected"
// when something (the app) gave the page that message.

#include "platform/frameworks/storeui/VUStorePageViewController.h"

#include <string>

class VKUIProductLockupCollectionViewCell;

class OBRegistry;

class VKUIViewController : public VUStorePageViewController {
public:
    // A document {"pageKey"} or {"url"} (http or https only), with an optional "title"; null,
    // logged, for anything else.
    static Ref<VKUIViewController> initWithDocument(const OBDictionary& document);

    const std::string& documentTitle() const noexcept { return _documentTitle; }
    // The page's address or bag key, as the document named it.
    const std::string& documentSource() const noexcept { return _source; }
    // The product lockup the document named (empty for a page that is no product's).
    const OBDictionary& lockup() const noexcept { return _lockup; }
    // Its cell, made with the view; null without a lockup.
    VKUIProductLockupCollectionViewCell* productLockupCell() const noexcept { return _lockupCell.get(); }
    // The action of the lockup's tap recognizer.
    void _productLockupTapped();

    static void obRegister(OBRegistry&);

protected:
    VKUIViewController() = default;
    friend class UXViewController;

private:
    void impl_viewDidLoad();
    void impl_viewDidLayoutSubviews();
    void impl_storePageFinished(VUStorePageViewController* page, bool success);
    // The lockup stays over whatever page the load shows.
    void placeLockup();
    std::string _documentTitle, _source;
    OBDictionary _lockup;
    Ref<VKUIProductLockupCollectionViewCell> _lockupCell;
};
