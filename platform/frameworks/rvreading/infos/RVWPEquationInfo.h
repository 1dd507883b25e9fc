#pragma once
// An equation: the picture the importer rendered, with the source it came from
// (MathML or TeX) kept for search and accessibility. Laid out and drawn as an image.

#include "platform/frameworks/rvreading/infos/RVDImageInfo.h"

#include <string>

class RVWPEquationInfo : public RVDImageInfo {
public:
    // "initWithContext:geometry:imageData:source:"
    static Ref<RVWPEquationInfo> makeWithContext_geometry_imageData_source(RVPObjectContext* context,
                                                                          Ref<RVDInfoGeometry> geometry,
                                                                          Ref<RVPData> imageData, std::string source);

    const std::string& source() const noexcept { return _source; }  // "source"

    // "forceLoadAllMathMLFonts": the STIX fonts equations are set in, added to the process's fonts once;
    // answers how many font files that first call added (0 when none could be).
    static uint64_t forceLoadAllMathMLFonts();
    static constexpr const char* kMathMLFontFolder = "/usr/share/fonts/opentype/stix";

    static void obRegister(OBRegistry&);

private:
    RVWPEquationInfo(RVPObjectContext* context, Ref<RVDInfoGeometry> geometry, Ref<RVPData> data, std::string source)
        : RVDImageInfo(context, std::move(geometry), std::move(data)), _source(std::move(source)) {}
    std::string _source;
};
