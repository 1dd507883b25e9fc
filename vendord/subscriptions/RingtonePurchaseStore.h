#pragma once
// The bookkeeping of tone purchases: which tones are being bought, and, once
// bought, which store downloads each became, so the tone install can tell its
// downloads from others'. A binary property list in the daemon's folder,
// "/var/mobile/Library/com.orivane.melodexstore/RingtonePurchases.plist":
// {"purchases": [{"purchaseID", "itemID", "title", "kind", "bought", "downloads": [{"itemID", "title", "kind"}],
// and a tone purchase's wishes: "toneStyle", "assignToPersonID", "assignToContactID", "shouldMakeDefault",
// "shouldMakeDefaultTextTone"}]}, in the order the purchases were added. Every store object reads and writes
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

    // A bought tone of the item was installed as the sound "melodex:<GUID>": the oldest bought purchase of
    // the item has its wishes carried out and leaves. False when none was waiting.
    bool finalizeRingtoneForVeskID_ringtoneGUID(int64_t veskID, const std::string& ringtoneGUID);
    // The tone library refused the item's tone: its oldest bought purchase leaves, its wishes undone.
    bool removeRingtoneForVeskID(int64_t veskID);
    // The wishes of a stored purchase for the sound: the contacts' call or text alert (by legacy number,
    // then by identifier), then the default text tone or, else, the default ringtone.
    static void applyUserActionsOfPurchase_withIdentifier(const OBDictionary& purchase, const std::string& soundIdentifier);

    static void obRegister(OBRegistry&);

private:
    RingtonePurchaseStore() = default;
};
