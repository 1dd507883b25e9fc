/*
 * Keeps one base table style per preset in a style sheet and builds networks that refer to it. The
 * styles have to be created in a sheet first; a network asked for earlier comes back as null. Both
 * steps find the style through the same identifier string, so that string is the only link between
 * them. The style is shared by reference, while a network's choice of style and its default stroke
 * belong to that network alone.
 */
#include "RVTTableStyleNetwork.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/styles/RVSPropertyMap.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"
#include "platform/frameworks/rvreading/styles/RVTTableStyle.h"
#include "platform/frameworks/rvutility/RVUColor.h"

OB_REGISTERS(RVTTableStyleNetwork);

// Joins the prefix and the decimal number, so preset 1 gives "RVTTableStylePreset1". There is no
// range check here; the creating method does that.
std::string RVTTableStyleNetwork::identifierForPreset(int64_t preset) {
    return "RVTTableStylePreset" + std::to_string(preset);
}

void RVTTableStyleNetwork::createStylesInStylesheet_presetIndex(RVSStylesheet* sheet, int64_t preset) {
    if (!sheet || preset < 0 || preset >= kPresetCount) return;
    const std::string identifier = identifierForPreset(preset);
    // A repeated call leaves the existing style in place, so networks already made from this sheet
    // go on sharing one style with later ones.
    if (sheet->styleWithIdentifier(identifier)) return;
    // A new table has a header row and alternating body rows, no background of its own and is opaque.
    Ref<RVSPropertyMap> map = RVSPropertyMap::make();
    map->setIntValue_forProperty(1, RVTTableStyle::kHeaderRowCountProperty);
    map->setIntValue_forProperty(1, RVTTableStyle::kBandedRowsProperty);
    map->setNullMarkerForProperty(516);
    map->setFloatValue_forProperty(1, 518);
    // The style is made as a base style, not a variation, in the sheet's own context, and carries
    // the identifier as its name as well.
    Ref<RVTTableStyle> style =
        RVTTableStyle::makeWithContext_name_overridePropertyMap_isVariation(sheet->context(), identifier, map.get(), false);
    sheet->addStyle_withIdentifier(style.get(), identifier);
}

Ref<RVTTableStyleNetwork> RVTTableStyleNetwork::networkFromStylesheet_presetIndex(RVSStylesheet* sheet,
                                                                                  int64_t preset) {
    // No preset range is checked here: creation adds nothing for a preset out of range, so the
    // lookup finds no style for it and the result is null, as it is for a null sheet.
    Ref<RVSStyle> style = sheet ? sheet->styleWithIdentifier(identifierForPreset(preset)) : nullptr;
    if (!style) return nullptr;
    Ref<RVTTableStyleNetwork> network = adopt(new RVTTableStyleNetwork());
    network->_tableStyle = std::move(style);
    network->_preset = preset;
    // Preset 1 rules every line in thin grey; preset 0 leaves the borders to the cells.
    if (preset == 1) network->_defaultStroke = RVDStroke::strokeWithColor_width(RVUColor::colorWithWhite_alpha(0.6, 1).get(), 1);
    return network;
}

namespace {
// The selector carries four arguments, so the colors and alternate values have to appear in the
// signature although they are ignored. The empty value stands for a method that returns nothing.
OBValue createStyles(OBObject*, OBSel, RVSStylesheet* sheet, int64_t preset, OBObject*, bool) {
    RVTTableStyleNetwork::createStylesInStylesheet_presetIndex(sheet, preset);
    return {};
}
Ref<RVTTableStyleNetwork> networkFrom(OBObject*, OBSel, RVSStylesheet* sheet, int64_t preset) {
    return RVTTableStyleNetwork::networkFromStylesheet_presetIndex(sheet, preset);
}
}  // namespace

void RVTTableStyleNetwork::obRegister(OBRegistry& r) {
    r.def<RVTTableStyleNetwork, OBObject>("RVTTableStyleNetwork")
        .classFunction("createStylesInStylesheet:presetIndex:colors:alternate:", &createStyles)
        .classFunction("networkFromStylesheet:presetIndex:", &networkFrom)
        .exposed("tableStyle", &RVTTableStyleNetwork::tableStyle)
        .exposed("setTableStyle:", &RVTTableStyleNetwork::setTableStyle);
}
