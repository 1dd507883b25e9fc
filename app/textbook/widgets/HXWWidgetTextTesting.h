/*
 * Builds storages and text boxes whose line heights don't depend on the fonts of the machine.
 * hxwTestTextBox wraps the storage made by hxwTestStorage in a shape of fixed size.
 */
#pragma once
// Test support: text boxes for titles and captions, in the test font (lines 9
// high at size 8).

#include "platform/draw/GFFont.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/infos/RVWPShapeInfo.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"
#include "platform/frameworks/rvreading/styles/RVWPParagraphStyle.h"

#include <string_view>

inline Ref<RVWPStorage> hxwTestStorage(RVPObjectContext* context, std::string_view text) {
    // Switched on before any style or storage is made, and left on afterwards, so later code in
    // the same process sees test metrics too.
    GFFont::setUsesTestMetrics(true);
    Ref<RVSStylesheet> sheet = RVSStylesheet::makeWithContext_canCullStyles(context, false);
    Ref<RVSStyle> body = RVWPParagraphStyle::makeWithContext_name_overridePropertyMap_isVariation(context, "Body", nullptr, false);
    // The 8.0 is the size for which the 9-high lines hold; a different value would shift heights
    // that tests expect.
    body->setValue_forProperty(OBValue(8.0), 17);
    return RVWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle_listStyle(context, text, RVWPStorageKindBody,
                                                                                        sheet.get(), body.get());
}

// A text box; with no text, one that holds no storage.
inline Ref<RVWPShapeInfo> hxwTestTextBox(RVPObjectContext* context, std::string_view text, bool withStorage = true) {
    // Without storage the text is ignored and test metrics are not switched on by this call. Empty
    // text with storage is a different case: the box then has a storage that holds nothing.
    return RVWPShapeInfo::makeWithContext_geometry_style_wpStorage(
        context, RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, {100, 20}), nullptr,
        withStorage ? hxwTestStorage(context, text) : nullptr);
}
