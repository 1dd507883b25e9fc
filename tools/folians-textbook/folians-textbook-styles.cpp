#include "folians-textbook-styles.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/app/RVWPLoadableFonts.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"
#include "platform/frameworks/rvreading/styles/RVSPropertyRegistry.h"
#include "platform/frameworks/rvreading/styles/RVSStyle.h"
#include "platform/frameworks/rvutility/RVUColor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

OBValue valueJSON(const OBValue& value) {
    if (value.isString() || value.isBool() || value.isInteger()) return value;
    if (value.isNumber()) return std::isfinite(value.doubleValue()) ? value : OBValue();
    if (Ref<RVUColor> color = value.objectAs<RVUColor>()) {
        char hex[16];
        auto byte = [](double c) { return unsigned(std::lround(std::clamp(c, 0.0, 1.0) * 255)); };
        std::snprintf(hex, sizeof hex, "#%02x%02x%02x%02x", byte(color->redComponent()), byte(color->greenComponent()),
                      byte(color->blueComponent()), byte(color->alphaComponent()));
        return OBValue(std::string(hex));
    }
    if (value.isArray()) {
        OBArray items;
        for (const OBValue& item : value.array()) items.push_back(valueJSON(item));
        return OBValue(items);
    }
    if (value.isObject() && value.objectPointer()) return OBValue(value.objectPointer()->description());
    return OBValue();
}

OBValue rangeJSON(OBRange range) { return OBValue(OBArray{OBValue(int64_t(range.location)), OBValue(int64_t(range.length))}); }

}  // namespace

OBValue foliansTextbookStyleJSON(RVSStyle* style) {
    if (!style) return OBValue();
    OBDictionary out;
    const RVSPropertyRegistry* registry = RVSPropertyRegistry::sharedRegistry();
    for (int32_t property : registry->allProperties()) {
        const OBValue value = style->valueForProperty(property);
        if (value.isNull()) continue;
        if (const RVSPropertyInfo* info = registry->infoForProperty(property)) out.set(info->name, valueJSON(value));
    }
    return OBValue(out);
}

OBValue foliansTextbookStorageJSON(RVWPStorage* storage, const std::string& kind, OBValue lineHints) {
    OBArray paragraphs, characters;
    // Paragraphs of one style in a row are one run.
    Ref<RVSStyle> current;
    OBRange run{0, 0};
    auto flush = [&] {
        if (run.length) paragraphs.push_back(OBValue(OBDictionary{{"range", rangeJSON(run)}, {"style", foliansTextbookStyleJSON(current.get())}}));
    };
    for (uint64_t i = 0; storage && storage->length() && i < storage->paragraphCount(); ++i) {
        const OBRange text = storage->textRangeForParagraphAtIndex(i);
        Ref<RVSStyle> style = storage->paragraphStyleAtCharIndex_effectiveRange(text.location, nullptr);
        if (style == current && run.length) {
            run.length = text.location + text.length - run.location;
            continue;
        }
        flush();
        current = style;
        run = text;
    }
    flush();
    for (uint64_t at = 0; storage && at < storage->length();) {
        OBRange run{at, 1};
        Ref<RVSStyle> style = storage->characterStyleAtCharIndex_effectiveRange(at, &run);
        const uint64_t end = std::max(at + 1, run.location + run.length);
        if (style) characters.push_back(OBValue(OBDictionary{{"range", rangeJSON({at, end - at})},
                                                             {"style", foliansTextbookStyleJSON(style.get())}}));
        at = end;
    }
    return OBValue(OBDictionary{{"kind", OBValue(kind)},
                                {"text", OBValue(storage ? storage->string() : std::string())},
                                {"paragraphs", OBValue(paragraphs)},
                                {"characters", OBValue(characters)},
                                {"lineHints", std::move(lineHints)}});
}

OBValue foliansTextbookFontsJSON(const std::string& group) {
    RVWPLoadableFonts* fonts = RVWPLoadableFonts::sharedInstance();
    fonts->waitUntilBackgroundLoadingIsDone();
    OBArray out;
    for (const std::string& family : fonts->loadedFamiliesInGroup(group))
        if (std::optional<GFFontFace> face = fonts->faceForFamilyName_group(family, group))
            out.push_back(OBValue(OBDictionary{{"family", OBValue(family)}, {"path", OBValue(face->file)}}));
    return OBValue(out);
}
