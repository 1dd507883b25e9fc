#pragma once
// The CSS borders of a block as the one paragraph border the engine draws: a
// rule above, below, above and below, or a box, with its stroke.

#include "app/import/css/PFSPropertySet.h"

#include "platform/core/OBObject.h"

#include <string_view>
#include <vector>

class OBRegistry;
class PFXHtmlStackEntry;
class RVDStroke;
class RVDStrokePattern;
class RVUColor;

class PFXBorderStyle : public OBObject {
public:
    enum Side { kLeft, kRight, kTop, kBottom };
    enum Aspect { kWidth, kStyle, kColor };
    // The candidate property names of one side and aspect, most particular first.
    static const std::vector<std::string_view>& candidates(Side side, Aspect aspect);

    static double mapStrokeWidth_withCandidatePropertiesName_stackEntry(const PFSPropertySet& set,
                                                                       const std::vector<std::string_view>& names,
                                                                       const PFXHtmlStackEntry* entry);
    static Ref<RVDStrokePattern> mapStrokePattern_withCandidatePropertiesName(const PFSPropertySet& set,
                                                                              const std::vector<std::string_view>& names);
    static Ref<RVUColor> mapStrokeColor_withCandidatePropertiesName(const PFSPropertySet& set,
                                                                    const std::vector<std::string_view>& names);
    // The stroke and border type (0 none, 1 above, 2 below, 3 both, 4 box).
    static Ref<RVDStroke> mapStroke_paragraphBorderType_stackEntry(const PFSPropertySet& set, int64_t& type,
                                                                   const PFXHtmlStackEntry* entry);

    static void obRegister(OBRegistry&);

private:
    PFXBorderStyle() = default;
};
