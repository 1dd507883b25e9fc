/*
 * Turns a text storage, its styles and the fonts of a group into JSON values. The storage walk
 * groups paragraphs and characters into runs and hands each run's style to the style printer,
 * which asks the property registry for the properties and passes each value it finds to one
 * recursive converter. That converter tries plain values, colours, graphics, arrays and a textual
 * description in turn. Null stands throughout for "nothing to print", so the helpers can be
 * chained by testing their result.
 */
#include "folians-textbook-styles.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/app/RVWPLoadableFonts.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"
#include "platform/frameworks/rvreading/styles/RVDStroke.h"
#include "platform/frameworks/rvreading/styles/RVSPropertyRegistry.h"
#include "platform/frameworks/rvreading/styles/RVSStyle.h"
#include "platform/frameworks/rvreading/values/RVDColorFill.h"
#include "platform/frameworks/rvreading/values/RVDFrame.h"
#include "platform/frameworks/rvreading/values/RVDGradient.h"
#include "platform/frameworks/rvreading/values/RVDShadow.h"
#include "platform/frameworks/rvutility/RVUColor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

OBValue colorJSON(const RVUColor* color) {
    if (!color) return OBValue();
    char hex[16];
    // Clamping comes before scaling, so a component outside 0 to 1 still gives two hex digits: 1.2
    // becomes ff, and 0.5 becomes 127.5, which rounds to 128, or 80.
    auto byte = [](double c) { return unsigned(std::lround(std::clamp(c, 0.0, 1.0) * 255)); };
    std::snprintf(hex, sizeof hex, "#%02x%02x%02x%02x", byte(color->redComponent()), byte(color->greenComponent()),
                  byte(color->blueComponent()), byte(color->alphaComponent()));
    return OBValue(std::string(hex));
}

// JSON has no form for infinity or NaN, so such a number is printed as null.
OBValue finite(double value) { return std::isfinite(value) ? OBValue(value) : OBValue(); }

// {key: whether its image loaded} for every image a frame bundle's index names.
OBValue frameArtJSON(RVDFrameSpec* spec) {
    // Without a spec or an index the result is an empty dictionary, not null. Index entries that
    // are not strings name no image and are passed over.
    OBDictionary art;
    std::optional<OBDictionary> index = spec ? spec->p_infoDictionary() : std::nullopt;
    for (const std::string& key : index ? index->keys() : std::vector<std::string>())
        if ((*index)[key].isString()) art.set(key, OBValue(bool(spec->p_imageDataForKey(key))));
    return OBValue(std::move(art));
}

// Fills, strokes (a picture frame with its art's name and scale) and shadows as what they draw.
OBValue graphicJSON(const OBValue& value) {
    // The object's own type picks the form, and the first match wins. Null at the end tells
    // valueJSON that the value is no graphic, so that it goes on to its other cases.
    if (Ref<RVDColorFill> fill = value.objectAs<RVDColorFill>()) return colorJSON(fill->color().get());
    if (Ref<RVDGradient> gradient = value.objectAs<RVDGradient>()) {
        OBArray stops;
        for (const Ref<RVDGradientStop>& stop : gradient->gradientStops())
            stops.push_back(OBValue(OBArray{finite(stop->fraction()), colorJSON(stop->color().get())}));
        return OBValue(OBDictionary{{"gradient", OBValue(gradient->gradientType() == RVDGradientTypeRadial ? "radial" : "linear")},
                                    {"stops", OBValue(std::move(stops))}});
    }
    // Tested ahead of the plain stroke, so that a value answering to both types prints with its
    // frame name and art instead of a bare colour and width.
    if (Ref<RVDFrame> frame = value.objectAs<RVDFrame>()) {
        Ref<RVDFrameSpec> spec = frame->spec();
        return OBValue(OBDictionary{{"frame", OBValue(spec ? spec->frameName() : std::string())},
                                    {"scale", finite(frame->assetScale())},
                                    {"width", finite(frame->width())},
                                    {"art", frameArtJSON(spec.get())}});
    }
    // A null stroke prints width 0 whatever width it holds.
    if (Ref<RVDStroke> stroke = value.objectAs<RVDStroke>())
        return OBValue(OBDictionary{{"color", colorJSON(stroke->color())}, {"width", finite(stroke->isNullStroke() ? 0 : stroke->width())}});
    if (Ref<RVDShadow> shadow = value.objectAs<RVDShadow>())
        return OBValue(OBDictionary{{"color", colorJSON(shadow->color().get())},
                                    {"offset", finite(shadow->offset())},
                                    {"radius", finite(shadow->radius())},
                                    {"enabled", OBValue(shadow->isEnabled())}});
    return OBValue();
}

// The order of the cases matters: the description near the end would take colours and graphics too
// if it came before them. Arrays recurse item by item, and an item with no JSON form stays in its
// place as null, which keeps the positions of the others.
OBValue valueJSON(const OBValue& value) {
    if (value.isString() || value.isBool() || value.isInteger()) return value;
    if (value.isNumber()) return std::isfinite(value.doubleValue()) ? value : OBValue();
    if (Ref<RVUColor> color = value.objectAs<RVUColor>()) return colorJSON(color.get());
    if (OBValue graphic = graphicJSON(value); !graphic.isNull()) return graphic;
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
        // A property is printed under its registry name; one that the registry has no information
        // for is left out.
        if (const RVSPropertyInfo* info = registry->infoForProperty(property)) out.set(info->name, valueJSON(value));
    }
    return OBValue(out);
}

OBValue foliansTextbookListJSON(RVSStyle* listStyle, uint64_t level) {
    constexpr int32_t kLabelTypes = 180, kLabelNumber = 184;
    static const char* const kinds[] = {"none", "image", "bullet", "number"};
    const OBValue types = listStyle ? listStyle->valueForProperty(kLabelTypes) : OBValue();
    // A level past the end of the label types counts as kind 0, as does a number outside the table
    // of names, so the lookup below stays inside its four entries.
    int64_t kind = types.isArray() && level < types.array().size() ? types.array()[level].longLongValue() : 0;
    if (kind < 0 || kind > 3) kind = 0;
    if (kind == 0 && level == 0) return OBValue();  // the default list style: no list
    const OBValue start = listStyle->valueForProperty(kLabelNumber);
    // The start number is given for numbered labels alone; image, bullet and unlabelled levels
    // carry null there.
    return OBValue(OBDictionary{{"level", OBValue(int64_t(level))},
                                {"labelType", OBValue(kinds[kind])},
                                {"start", kind == 3 && start.isNumber() ? OBValue(start.longLongValue()) : OBValue()}});
}

OBValue foliansTextbookStorageJSON(RVWPStorage* storage, const std::string& kind, OBValue lineHints) {
    OBArray paragraphs, characters;
    // Paragraphs of one style, list style and level in a row are one run.
    struct Run {
        Ref<RVSStyle> style, list;
        uint64_t level = 0;
        OBRange range{0, 0};
        // A run of length zero is the starting state. It continues nothing, so the first paragraph
        // always opens a run, and flush prints nothing for it.
        bool continues(const Run& next) const {
            return range.length && next.style == style && next.list == list && next.level == level;
        }
    } run;
    auto flush = [&] {
        if (!run.range.length) return;
        OBDictionary entry{{"range", rangeJSON(run.range)}, {"style", foliansTextbookStyleJSON(run.style.get())}};
        if (OBValue list = foliansTextbookListJSON(run.list.get(), run.level); !list.isNull()) entry.set("list", list);
        paragraphs.push_back(OBValue(std::move(entry)));
    };
    for (uint64_t i = 0; storage && storage->length() && i < storage->paragraphCount(); ++i) {
        const OBRange text = storage->textRangeForParagraphAtIndex(i);
        // Styles and level are read at the paragraph's first character and stand for the whole
        // paragraph.
        Run next{storage->paragraphStyleAtCharIndex_effectiveRange(text.location, nullptr),
                 storage->listStyleAtCharIndex_effectiveRange(text.location, nullptr),
                 storage->paragraphLevelAtCharIndex(text.location), text};
        if (run.continues(next)) {
            // The run grows to the end of this paragraph: a run from 0 of length 10 followed by a
            // paragraph at 10 of length 5 becomes 10 + 5 - 0 = 15.
            run.range.length = text.location + text.length - run.range.location;
            continue;
        }
        flush();
        run = std::move(next);
    }
    // The loop prints a run when a different one follows, so the last needs this call.
    flush();
    for (uint64_t at = 0; storage && at < storage->length();) {
        OBRange run{at, 1};
        Ref<RVSStyle> style = storage->characterStyleAtCharIndex_effectiveRange(at, &run);
        // The style's effective range may begin before this position, so the end is worked out
        // from the range and the start from the position. Taking at least one character more
        // guarantees that the loop ends even if the range comes back empty.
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
    // The list is taken after the wait; without it, fonts still loading could be missing.
    fonts->waitUntilBackgroundLoadingIsDone();
    OBArray out;
    for (const std::string& family : fonts->loadedFamiliesInGroup(group))
        if (std::optional<GFFontFace> face = fonts->faceForFamilyName_group(family, group))
            out.push_back(OBValue(OBDictionary{{"family", OBValue(family)}, {"path", OBValue(face->file)}}));
    return OBValue(out);
}
