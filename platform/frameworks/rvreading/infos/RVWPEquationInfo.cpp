/*
 * Reads an equation from its source text when it is first needed, and loads the fonts that
 * equations are drawn with. The two are independent: each info keeps its own parsed equation,
 * while the fonts are loaded once for the whole process. Both remember their result, so later
 * calls are cheap and do not look at the source or the font folder again.
 */
#include "RVWPEquationInfo.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFPangoFontEngine.h"
#include "platform/frameworks/formulon/FormulonMathMLReader.h"
#include "platform/frameworks/rvreading/persistence/RVPData.h"

#include <algorithm>
#include <filesystem>
#include <vector>

OB_REGISTERS(RVWPEquationInfo);

Ref<RVWPEquationInfo> RVWPEquationInfo::makeWithContext_geometry_imageData_source(RVPObjectContext* context,
                                                                                 Ref<RVDInfoGeometry> geometry,
                                                                                 Ref<RVPData> imageData,
                                                                                 std::string source) {
    return adopt(new RVWPEquationInfo(context, std::move(geometry), std::move(imageData), std::move(source)));
}

FormulonEquation* RVWPEquationInfo::equation() const {
    if (!_equationRead) {
        // The flag is separate from the result so that a source that yields no equation is read
        // once as well; testing the pointer alone would parse it again on each call.
        _equationRead = true;
        _equation = FormulonMathMLReader::equationFromSource(_source);
    }
    return _equation.get();
}

uint64_t RVWPEquationInfo::forceLoadAllMathMLFonts() {
    // The static initializer runs on the first call, and C++ makes concurrent callers wait for it.
    // Later calls return the same total, so font files added to the folder afterwards are not
    // picked up.
    static const uint64_t added = [] {
        uint64_t count = 0;
        std::error_code ec;
        std::vector<std::string> files;
        // With the error code overload, a folder that is missing or cannot be opened gives an
        // empty range instead of an exception, and the total is then 0.
        for (const auto& entry : std::filesystem::directory_iterator(kMathMLFontFolder, ec)) {
            const std::string name = entry.path().filename().string();
            // The name must begin with the prefix, not merely contain it, and the extension is
            // compared with case: "STIXa.otf" is taken, "aSTIX.otf" and "STIXa.OTF" are not.
            if (entry.is_regular_file(ec) && name.rfind("STIX", 0) == 0 && entry.path().extension() == ".otf")
                files.push_back(entry.path().string());
        }
        // Directory iteration has no specified order, so sorting by path makes the fonts register
        // in the same order on each run.
        std::sort(files.begin(), files.end());
        for (const std::string& file : files) count += GFPangoFontEngine::shared().addProcessFontFile(file);
        return count;
    }();
    return added;
}

void RVWPEquationInfo::obRegister(OBRegistry& r) {
    r.def<RVWPEquationInfo, RVDImageInfo>("RVWPEquationInfo")
        .exposed("source", &RVWPEquationInfo::source)
        .exposed("equation", &RVWPEquationInfo::equation)
        .dispatched("repClass", &RVWPEquationInfo::impl_repClass)
        .classMethod("forceLoadAllMathMLFonts", &RVWPEquationInfo::forceLoadAllMathMLFonts)
        .classMethod("registerMathMLFontsWithWP", &RVWPEquationInfo::registerMathMLFontsWithWP);
}
