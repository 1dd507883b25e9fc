#pragma once
// Shopface's store services for the app: product pages shown over whatever the
// key window shows, the bag values it reads through the app (the bag value
// provider answers bagValueForKey:), the store client context through its
// delegate (clientContext), and store items the user opens handed to the item
// presenter. Main thread only.

#include "platform/core/OBObject.h"
#include "platform/core/OBURL.h"

#include <string>

class OBRegistry;
class SPUIItemDescription;
class SPUIPreviewViewController;

class SPUITradewell : public OBObject {
public:
    static SPUITradewell* sharedInstance();
    // The shared instance with its delegate (held weakly).
    static void setupSharedInstanceWithDelegate(OBObject* delegate);
    OBObject* delegate() const { return _delegate.lock().get(); }

    // Held weakly; "bagValueForKey:" answers the store bag's values. Without one the process's bag is read.
    void setBagValueProvider(OBObject* provider) { _bagValueProvider = Weak<OBObject>(provider); }
    void setItemPresenter(OBObject* presenter) { _itemPresenter = Weak<OBObject>(presenter); }

    // The product page of a store identifier; false (nothing shown) for anything else. The transaction is
    // kept with the page.
    bool showProductPageForStoreID_transaction(const std::string& storeID, OBObject* transaction);
    // A product page by its address (http(s) on a host the bag trusts, naming a product by its "id"; shown
    // once that is known) or, without one, by its store identifier. A kind the storefront does not offer on
    // this device (by the kinds the last bag listed) shows nothing and answers false; an empty kind asks nothing.
    bool loadProductPageWithContentId_kind_productURL(const std::string& contentId, const std::string& kind, OBURL* productURL);
    // The page shown last, while it is up.
    SPUIPreviewViewController* presentedProductPage() const { return _presented.lock().get(); }
    OBObject* presentedTransaction() const noexcept { return _transaction.get(); }

    // A store item the user opened: to the item presenter when it presents items; false when none does.
    bool presentItem_host_source(SPUIItemDescription* item, OBObject* host, OBObject* source);

    static void obRegister(OBRegistry&);

private:
    SPUITradewell() = default;
    void present(const Ref<SPUIPreviewViewController>& page, OBObject* transaction);

    Weak<OBObject> _delegate, _bagValueProvider, _itemPresenter;
    Weak<SPUIPreviewViewController> _presented;
    Ref<OBObject> _transaction;
};
