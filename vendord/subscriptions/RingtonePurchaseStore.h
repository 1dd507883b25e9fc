#pragma once
// The bookkeeping of tone purchases: which tones are being bought, and, once
// bought, which store downloads each became, so the tone install can tell its
// downloads from others'. A binary property list in the daemon's folder,
// "/var/mobile/Library/com.orivane.melodexstore/RingtonePurchases.plist":
// {"purchases": [{"purchaseID", "itemID", "title", "kind", "bought", "downloads": [{"itemID", "title", "kind"}]}]},
// in the order the purchases were added. Every store object reads and writes
// the one file under the class's lock, so short-lived stores never lose each
// other's changes.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <string>
#include <vector>

class OBRegistry;
class StoreDownload;
class VSPurchase;

class RingtonePurchaseStore : public OBObject {
public:
    static Ref<RingtonePurchaseStore> make() { return adopt(new RingtonePurchaseStore()); }
    static std::string storeFilePath();

    // A purchase added again keeps its place and starts over as not bought.
    bool addRingtonesForPurchases(const std::vector<Ref<VSPurchase>>& purchases);
    // Marks them bought with the downloads the store answered; purchases never added are added.
    bool updateRingtonesForPurchases_withDownloads(const std::vector<Ref<VSPurchase>>& purchases,
                                                   const std::vector<Ref<StoreDownload>>& downloads);
    bool removeRingtonesForPurchases(const std::vector<Ref<VSPurchase>>& purchases);
    // The purchases as stored.
    OBArray ringtonePurchases() const;

    static void obRegister(OBRegistry&);

private:
    RingtonePurchaseStore() = default;
};
