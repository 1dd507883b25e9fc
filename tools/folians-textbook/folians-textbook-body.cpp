/*
 * Makes a body storage of the given text, with a new stylesheet and one paragraph style named
 * Body, all in the caller's context.
 */
#include "folians-textbook-body.h"

#include "app/textbook/model/HXWPStorage.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"
#include "platform/frameworks/rvreading/styles/RVWPParagraphStyle.h"

Ref<HXWPStorage> foliansTextbookBodyStorage(RVPObjectContext* context, const std::string& text) {
    Ref<RVSStylesheet> sheet = RVSStylesheet::makeWithContext_canCullStyles(context, false);
    Ref<RVSStyle> style = RVWPParagraphStyle::makeWithContext_name_overridePropertyMap_isVariation(context, "Body", nullptr, false);
    // Property 16 takes the family and 17 the size. The style starts without an override map, so
    // these two are the overrides this function gives it.
    style->setValue_forProperty(OBValue(kFoliansTextbookFamily), 16);
    style->setValue_forProperty(OBValue(kFoliansTextbookFontSize), 17);
    return HXWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle(context, text, RVWPStorageKindBody, sheet.get(),
                                                                             style.get());
}
