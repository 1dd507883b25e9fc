#pragma once
// The text of a table-of-contents shape: a textbook storage whose rep is the
// table of contents' own text rep ("HXWPTOCRep").

#include "app/textbook/model/HXWPStorage.h"

class OBRegistry;

class HXWPTOCStorage : public HXWPStorage {
public:
    static Ref<HXWPTOCStorage> makeWithContext_string_kind_stylesheet_paragraphStyle(RVPObjectContext* context,
                                                                                     std::string_view text,
                                                                                     RVWPStorageKind kind,
                                                                                     RVSStylesheet* stylesheet,
                                                                                     RVSStyle* paragraphStyle = nullptr);
    static void obRegister(OBRegistry&);

private:
    HXWPTOCStorage(RVPObjectContext* context, RVWPStorageKind kind, Ref<RVSStylesheet> stylesheet)
        : HXWPStorage(context, kind, std::move(stylesheet)) {}
    std::string impl_repClass() { return "HXWPTOCRep"; }
};
