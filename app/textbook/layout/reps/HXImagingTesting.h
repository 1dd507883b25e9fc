/*
 * Bundles the context, stylesheet and paragraph style that a test needs to make text storages.
 * Test metrics are a static GFFont switch, on from the construction of a Text to its destruction,
 * so it must outlive the measuring and drawing of its storages.
 */
#pragma once
// Test support: styled text on the test font at 8 points (each UTF-16 unit 4
// wide, lines 9 high) for drawing text as pictures.

#include "platform/draw/GFFont.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"
#include "platform/frameworks/rvreading/styles/RVWPParagraphStyle.h"

#include <string>

namespace hximagingtest {

struct Text {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<RVSStylesheet> sheet = RVSStylesheet::makeWithContext_canCullStyles(context.get(), false);
    Ref<RVSStyle> style;
    Text() {
        GFFont::setUsesTestMetrics(true);
        style = RVWPParagraphStyle::makeWithContext_name_overridePropertyMap_isVariation(context.get(), "Body", nullptr, false);
        style->setValue_forProperty(OBValue(8.0), 17);
    }
    ~Text() { GFFont::setUsesTestMetrics(false); }
    // Not copyable, because a copy's destructor would switch the test metrics off while the first
    // object still needs them.
    Text(const Text&) = delete;
    Text& operator=(const Text&) = delete;
    Ref<RVWPStorage> storage(const std::string& text) {
        return RVWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle_listStyle(
            context.get(), text, RVWPStorageKindBody, sheet.get(), style.get());
    }
};

}  // namespace hximagingtest
