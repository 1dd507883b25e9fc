#pragma once
// An equation: the picture the importer rendered, with the source it came from
// (MathML or TeX) kept for search and accessibility. Laid out as an image and
// drawn by its own rep (RVWPEquationRep), as its picture.

#include "platform/frameworks/rvreading/infos/RVDImageInfo.h"

#include "platform/frameworks/formulon/FormulonEquation.h"

#include <string>

class RVWPEquationInfo : public RVDImageInfo {
public:
    // "initWithContext:geometry:imageData:source:"
    static Ref<RVWPEquationInfo> makeWithContext_geometry_imageData_source(RVPObjectContext* context,
                                                                          Ref<RVDInfoGeometry> geometry,
                                                                          Ref<RVPData> imageData, std::string source);

    const std::string& source() const noexcept { return _source; }  // "source"
    // "equation": the kit's tree read from a MathML source on first request, kept with the info;
    // none for TeX and for a source the reader refuses.
    FormulonEquation* equation() const;

    // "forceLoadAllMathMLFonts": the STIX fonts equations are set in, added to the process's fonts once;
    // answers how many font files that first call added (0 when none could be).
    static uint64_t forceLoadAllMathMLFonts();
    // "registerMathMLFontsWithWP": the same fonts, as a book opening asks the engine for them.
    static void registerMathMLFontsWithWP() { forceLoadAllMathMLFonts(); }
    static constexpr const char* kMathMLFontFolder = "/usr/share/fonts/opentype/stix";

    static void obRegister(OBRegistry&);

private:
    RVWPEquationInfo(RVPObjectContext* context, Ref<RVDInfoGeometry> geometry, Ref<RVPData> data, std::string source)
        : RVDImageInfo(context, std::move(geometry), std::move(data)), _source(std::move(source)) {}
    OBClass* impl_repClass() { return classNamed("RVWPEquationRep"); }
    std::string _source;
    mutable Ref<FormulonEquation> _equation;
    mutable bool _equationRead = false;
};
