#pragma once
// The styles a table of a given preset starts from: its table style (an
// `RVTTableStyle`), kept in the style sheet under the preset's identifier when
// the sheet's table styles are made, and the strokes its grid lines default to
// (preset 0, a book's own tables: none, the cells say their borders). Each
// network is the table's own: a reader may replace its table style by a
// variation without touching the sheet's.

#include "platform/core/OBObject.h"
#include "platform/frameworks/rvreading/styles/RVDStroke.h"
#include "platform/frameworks/rvreading/styles/RVSStyle.h"

#include <string>

class OBRegistry;
class RVSStylesheet;

class RVTTableStyleNetwork : public OBObject {
public:
    static constexpr int64_t kPresetCount = 2;

    // "createStylesInStylesheet:presetIndex:colors:alternate:": adds the preset's table style to the sheet
    // (once): one header row, banded rows, no fill, opacity 1; presets outside 0 to kPresetCount - 1 add
    // nothing.
    static void createStylesInStylesheet_presetIndex(RVSStylesheet* sheet, int64_t preset);
    // "networkFromStylesheet:presetIndex:": a new network on the sheet's styles for the preset; none when the
    // sheet holds none.
    static Ref<RVTTableStyleNetwork> networkFromStylesheet_presetIndex(RVSStylesheet* sheet, int64_t preset);
    static std::string identifierForPreset(int64_t preset);

    const Ref<RVSStyle>& tableStyle() const noexcept { return _tableStyle; }         // "tableStyle"
    void setTableStyle(Ref<RVSStyle> style) { _tableStyle = std::move(style); }      // "setTableStyle:"
    const Ref<RVDStroke>& defaultStroke() const noexcept { return _defaultStroke; }  // none for no rule
    int64_t presetIndex() const noexcept { return _preset; }

    static void obRegister(OBRegistry&);

private:
    RVTTableStyleNetwork() = default;
    Ref<RVSStyle> _tableStyle;
    Ref<RVDStroke> _defaultStroke;
    int64_t _preset = 0;
};
