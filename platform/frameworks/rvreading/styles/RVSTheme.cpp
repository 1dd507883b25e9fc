/*
 * Holds a style sheet and lists of presets filed under a kind string. Presets are appended as they
 * come, without a check for repeats, and are read back as a copy of the list, so a caller may
 * change what it receives without altering the theme.
 */
#include "platform/frameworks/rvreading/styles/RVSTheme.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(RVSTheme);

Ref<RVSTheme> RVSTheme::makeWithStylesheet(RVSStylesheet* stylesheet) {
    // The theme joins its sheet's context; without a sheet it has a null context.
    return adopt(new RVSTheme(stylesheet ? stylesheet->context() : nullptr, Ref<RVSStylesheet>(stylesheet)));
}

void RVSTheme::addPreset_ofKind(OBObject* preset, std::string_view kind) {
    if (!preset) return;
    willModify();
    auto it = _presets.find(kind);
    // The string key is built only for a kind not seen before; a known kind is found straight from
    // the view.
    if (it == _presets.end()) it = _presets.emplace(std::string(kind), std::vector<Ref<OBObject>>{}).first;
    it->second.emplace_back(preset);
}

std::vector<Ref<OBObject>> RVSTheme::presetsOfKind(const std::string& kind) const {
    auto it = _presets.find(kind);
    return it == _presets.end() ? std::vector<Ref<OBObject>>{} : it->second;
}

void RVSTheme::obRegister(OBRegistry& r) {
    r.def<RVSTheme, RVPObject>("RVSTheme")
        .exposed("presetsOfKind:", &RVSTheme::presetsOfKind)
        .exposed("stylesheet", &RVSTheme::stylesheet)
        .factory(nullptr);
}
