/*
 * Builds shape infos that hold a text storage, adds six shape presets to a theme, and runs a text
 * search over the held storage. The presets go through the runtime: the public call sends a class
 * selector, and the registration at the end maps that selector to the impl_ method that does the
 * work. Search hands the whole length of the storage to the storage's own search.
 */
#include "RVWPShapeInfo.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFColor.h"
#include "platform/frameworks/rvreading/infos/RVDPathSource.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"
#include "platform/frameworks/rvreading/styles/RVDShapeStyle.h"
#include "platform/frameworks/rvreading/styles/RVSTheme.h"
#include "platform/frameworks/rvutility/RVUColor.h"

OB_REGISTERS(RVWPShapeInfo);

// The geometry is passed on by copy, not moved, because the path source argument reads its size
// and the order in which arguments are evaluated is unspecified. A null geometry gives a path of
// zero size.
RVWPShapeInfo::RVWPShapeInfo(RVPObjectContext* context, Ref<RVDInfoGeometry> geometry, Ref<RVDShapeStyle> style,
                             Ref<RVWPStorage> storage)
    : RVDShapeInfo(context, geometry, std::move(style),
                   RVDPathSource::pathSourceForShapeType_naturalSize(RVDPathSource::RVDShapeTypeRectangle,
                                                                     geometry ? geometry->size() : GFSize{})),
      _storage(std::move(storage)) {}

Ref<RVWPShapeInfo> RVWPShapeInfo::makeWithContext_geometry_style_wpStorage(RVPObjectContext* context,
                                                                          Ref<RVDInfoGeometry> geometry,
                                                                          Ref<RVDShapeStyle> style,
                                                                          Ref<RVWPStorage> storage) {
    return adopt(new RVWPShapeInfo(context, std::move(geometry), std::move(style), std::move(storage)));
}

// A shape without a style is not a text box, whatever storage it holds.
bool RVWPShapeInfo::isTextBox() const {
    RVDShapeStyle* style = shapeStyle();
    return style && style->styleKind() == RVSStyleKindTextShape;
}

// The selector sent here must stay the same as the one in obRegister, or the send no longer
// reaches the implementation below.
void RVWPShapeInfo::bootstrapShapePresetsInTheme_alternate(RVSTheme* theme, int64_t alternate) {
    static const OBSel sel = obSel("p_bootstrapShapePresetsInTheme:alternate:");
    obSend<void>(obClassNamed("RVWPShapeInfo"), sel, static_cast<OBObject*>(theme), alternate);
}

// The object arrives untyped from the runtime, so anything that is not a theme, null included, is
// ignored.
void RVWPShapeInfo::impl_bootstrapShapePresetsInTheme_alternate(OBObject* object, int64_t alternate) {
    auto* theme = dynamic_cast<RVSTheme*>(object);
    if (!theme) return;
    // Dark blue, light blue, dark green, purple, gray, red; the alternate set a shade darker.
    static constexpr uint32_t kFills[2][kShapePresetCount] = {{0x1F3F7F, 0x8FB8E8, 0x2E6B3A, 0x7A4C9E, 0x8A8A8A, 0xD23B2E},
                                                             {0x102A5C, 0x5E8FC8, 0x1C4A25, 0x553377, 0x5C5C5C, 0xA0261C}};
    // Alternate 0 takes the first row; 1, 2 or -1 all take the second.
    const auto& fills = kFills[alternate == 0 ? 0 : 1];
    for (size_t i = 0; i < kShapePresetCount; ++i) {
        // Names count from 1, so index 0 becomes "Shape Preset 1" and index 5 "Shape Preset 6".
        // The order of the fills is the order in which the theme receives the presets.
        Ref<RVDShapeStyle> preset = RVDShapeStyle::makeWithContext_name_overridePropertyMap_isVariation(
            theme->context(), "Shape Preset " + std::to_string(i + 1), nullptr, false);
        preset->setValue_forProperty(OBValue(RVUColor::colorWithGFColor(GFColor::makeWithHexValue(fills[i]))), 516);
        theme->addPreset_ofKind(preset.get(), RVSShapeStylePresetKind);
    }
}

Ref<RVWPSearch> RVWPShapeInfo::searchForString_options_onHit(std::string_view needle, uint64_t options,
                                                             RVWPSearch::HitBlock onHit) {
    // Without a storage the answer is an empty reference and onHit is not called, so callers must
    // check the result before using it.
    if (!_storage) return {};
    return _storage->searchInRange_forString_options_onHit({0, _storage->length()}, needle, options, std::move(onHit));
}

void RVWPShapeInfo::obRegister(OBRegistry& r) {
    r.def<RVWPShapeInfo, RVDShapeInfo>("RVWPShapeInfo")
        .adopts("RVKSearchable")
        .exposed("searchForString:options:onHit:", &RVWPShapeInfo::searchForString_options_onHit)
        .exposed("continueSearch:", &RVWPShapeInfo::continueSearch)
        .exposed("containedStorage", &RVWPShapeInfo::containedStorage)
        .exposed("isTextBox", &RVWPShapeInfo::isTextBox)
        .exposed("lineHints", &RVWPShapeInfo::lineHints)
        .exposed("displaysInstructionalText", &RVWPShapeInfo::displaysInstructionalText)
        .classDispatched("p_bootstrapShapePresetsInTheme:alternate:", &RVWPShapeInfo::impl_bootstrapShapePresetsInTheme_alternate)
        .dispatched("layoutClass", &RVWPShapeInfo::impl_layoutClass)
        .dispatched("repClass", &RVWPShapeInfo::impl_repClass);
}
