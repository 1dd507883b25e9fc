#pragma once
// One document of the script store: a store page, named by a bag key or by a
// web address, loaded once its view is (through the store page's bounded,
// web-only request) and shown in a web controller.

#include "platform/frameworks/storeui/VUStorePageViewController.h"

#include <string>

class OBRegistry;

class VKUIViewController : public VUStorePageViewController {
public:
    // A document {"pageKey"} or {"url"} (http or https only), with an optional "title"; null,
    // logged, for anything else.
    static Ref<VKUIViewController> initWithDocument(const OBDictionary& document);

    const std::string& documentTitle() const noexcept { return _documentTitle; }
    // The page's address or bag key, as the document named it.
    const std::string& documentSource() const noexcept { return _source; }

    static void obRegister(OBRegistry&);

protected:
    VKUIViewController() = default;
    friend class UXViewController;

private:
    void impl_viewDidLoad();
    std::string _documentTitle, _source;
};
