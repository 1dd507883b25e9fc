#pragma once
// The book app's "melodex" object in legacy store pages: it tells a page which
// of its books the reader already has ("bookWithDavuId", "containsDavuIDs",
// records the store controller makes), hands buys and downloads to the store
// UI while the page's script context lives, fires "bookschanged" and
// "readingmodechanged" at the page, and says the reading mode (the appearance
// delegate's theme, asked "currentThemeNameForSender:" by name).

#include "platform/core/OBURL.h"
#include "platform/core/OBValue.h"
#include "platform/frameworks/storeui/VUScriptInterface.h"

#include <string>
#include <vector>

class FLBookScriptObject;
class OBDispatchQueue;
class OBNotification;
class OBRegistry;
class VXScriptDictionary;

// At most this many identifiers are read from one "containsDavuIDs" list.
inline constexpr size_t FLScriptInterfaceMaximumLookups = 1000;

class FLScriptInterface : public VUScriptInterface {
public:
    static Ref<FLScriptInterface> make();

    // --- Script methods -------------------------------------------------------------------------------
    Ref<FLBookScriptObject> foBookWithDavuId(const OBValue& storeID);
    Ref<VXScriptDictionary> foContainsDavuIDs(const OBValue& identifiers);
    void foAddPurchaseWithInfo(const OBValue& info);
    void foAddExternalDownloads(const OBValue& downloads);
    std::string foClientVersion();
    void foPrePurchaseNotification(const OBValue& elementIdentifier);
    static OBValue webScriptNameForSelector(const std::string& selector);

    // --- Other operations -------------------------------------------------------------------------------
    bool screenReaderRunning();
    OBValue readingMode();
    void performPurchaseAnimationForIdentifier_style(const OBValue& elementIdentifier, const std::string& style);
    void startObservingPurchaseNotifications();
    void stopObservingPurchaseNotifications();
    int32_t observationCount() const;
    Ref<OBURL> _artworkURLForElement(const OBValue& element) const;
    Ref<OBObject> appearanceDelegate() const { return _appearanceDelegate.lock(); }
    void setAppearanceDelegate(OBObject* delegate) { _appearanceDelegate = Weak<OBObject>(delegate); }

    // The store items a script list names, in order, up to the first value that names none.
    static std::vector<uint64_t> itemIdentifiersFromList(const OBValue& list);

    static void obRegister(OBRegistry&);

protected:
    FLScriptInterface();
    ~FLScriptInterface() override;

private:
    void libraryBooksDidChange(OBNotification*);
    void appearanceDidChange(OBNotification*);
    void purchaseSuccessfulNotification(OBNotification*) {}
    void purchaseFailedNotification(OBNotification*) {}

    Ref<OBDispatchQueue> _observationQueue;
    int32_t _observationCount = 0;
    Weak<OBObject> _appearanceDelegate;
    std::vector<Ref<OBObject>> _observations;
    std::vector<Ref<OBObject>> _purchaseObservations;
};
