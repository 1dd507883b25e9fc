#pragma once
// A document's theme: its style sheet and the presets of each kind (the styles a
// picker offers), in the order added.

#include "platform/frameworks/rvreading/persistence/RVPObject.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

// The kind of the shape style presets ("presetsOfKind:").
inline constexpr const char* RVSShapeStylePresetKind = "shape";

class RVSTheme : public RVPObject {
public:
    static Ref<RVSTheme> makeWithStylesheet(RVSStylesheet* stylesheet);
    const Ref<RVSStylesheet>& stylesheet() const noexcept { return _stylesheet; }

    void addPreset_ofKind(OBObject* preset, std::string_view kind);
    // "presetsOfKind:": none for a kind never added.
    std::vector<Ref<OBObject>> presetsOfKind(const std::string& kind) const;

    static void obRegister(OBRegistry&);

private:
    RVSTheme(RVPObjectContext* context, Ref<RVSStylesheet> stylesheet)
        : RVPObject(context), _stylesheet(std::move(stylesheet)) {}
    Ref<RVSStylesheet> _stylesheet;
    std::map<std::string, std::vector<Ref<OBObject>>, std::less<>> _presets;
};
