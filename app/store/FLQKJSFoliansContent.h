#pragma once
// "FoliansContent" in the script store's context: the library's store books
// with their installed versions (`getLocalContent`, the update count's
// {"local-books"} list), and opening a book by its store identifier through the
// book presenter ("showAssetWithTransaction:storeID:options:").

#include "platform/frameworks/storeui/scriptkit/QKAppContext.h"
#include "platform/frameworks/storeui/scriptkit/QKJSObject.h"

class OBRegistry;
class QKAppContext;

class FLQKJSFoliansContent : public QKJSObject {
public:
    static Ref<FLQKJSFoliansContent> initWithAppContext_bookPresenter(QKAppContext* context, OBObject* bookPresenter);

    OBValue getLocalContent();
    void openContentId(const std::string& storeID, const OBValue& unused);
    bool exportsAsProperty(const std::string& selector) const override { return selector == "getLocalContent"; }

    static void obRegister(OBRegistry&);

private:
    FLQKJSFoliansContent() = default;
    friend class QKJSObject;

    Ref<OBObject> _bookPresenter;
};
