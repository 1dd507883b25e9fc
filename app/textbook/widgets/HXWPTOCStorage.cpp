/*
 * Builds a textbook text storage that differs from its base in one answer, the name of its rep
 * class, and registers that answer so that a message sent by name reaches it. The factory
 * constructs the storage first and fills in the text second.
 */
#include "app/textbook/widgets/HXWPTOCStorage.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(HXWPTOCStorage);

Ref<HXWPTOCStorage> HXWPTOCStorage::makeWithContext_string_kind_stylesheet_paragraphStyle(RVPObjectContext* context,
                                                                                         std::string_view text,
                                                                                         RVWPStorageKind kind,
                                                                                         RVSStylesheet* stylesheet,
                                                                                         RVSStyle* paragraphStyle) {
    Ref<HXWPTOCStorage> storage = adopt(new HXWPTOCStorage(context, kind, Ref<RVSStylesheet>(stylesheet)));
    // The constructor takes no text, so the storage is filled here before anyone else sees it. A
    // null paragraph style is passed on as it is.
    storage->setUpWithString_paragraphStyle_listStyle(text, paragraphStyle, nullptr);
    return storage;
}

void HXWPTOCStorage::obRegister(OBRegistry& r) {
    r.def<HXWPTOCStorage, HXWPStorage>("HXWPTOCStorage").dispatched("repClass", &HXWPTOCStorage::impl_repClass);
}
