/*
 * Turns the lockup of a product page into a store item and presents it when the lockup is
 * selected. The registration adds a productLockupSelected method to VKUIViewController at run
 * time; that method builds the item from the page's lockup and hands it to the shared
 * SPUITradewell, or logs and stops when there is no item.
 */
#include "app/shell/presenting/VKUIViewController+FLStoreItems.h"

#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/shopface/SPUIItemDescription.h"
#include "platform/frameworks/shopface/SPUIPreviewViewController.h"
#include "platform/frameworks/shopface/SPUITradewell.h"
#include "platform/frameworks/storeui/scriptkit/VKUIViewController.h"

OB_REGISTERS_FN(flRegisterStorePageStoreItems);

Ref<SPUIItemDescription> fl_productLockupItem(VKUIViewController* page) {
    if (!page) return nullptr;
    const OBDictionary& lockup = page->lockup();
    OBDictionary lookup;
    // Absent keys are skipped, so a lockup with only id and title yields a lookup holding just id
    // and name.
    for (const auto& [from, to] : {std::pair<const char*, const char*>{"id", "id"}, {"title", "name"}, {"artworkURL", "artwork"},
                                  {"url", "url"}, {"sampleDownloadURL", "sampleDownloadURL"}})
        if (const OBValue* value = lockup.find(from)) lookup.set(to, *value);
    const OBValue* id = lookup.find("id");
    // A non-string identifier is converted to text for this check only; the lookup keeps the value
    // as it came.
    if (!id || !SPUIIsStoreIdentifier(id->isString() ? id->string() : id->stringValue())) return nullptr;
    return SPUIItemDescription::initWithLookupDictionary(OBValue(lookup));
}

void fl_productLockupSelected(VKUIViewController* page) {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("presenting", "storeitems");
    Ref<SPUIItemDescription> item = fl_productLockupItem(page);
    if (!item) return log->info("A lockup that names no store item opens nothing");
    SPUITradewell::sharedInstance()->presentItem_host_source(item.get(), page, page);
}

void flRegisterStorePageStoreItems(OBRegistry& r) {
    r.extend<VKUIViewController>().method<void(OBObject*)>(
        "productLockupSelected", [](OBObject* self) { fl_productLockupSelected(static_cast<VKUIViewController*>(self)); });
}
