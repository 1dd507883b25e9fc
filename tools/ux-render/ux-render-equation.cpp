/*
 * Checks an equation's keys, loads its optional picture and builds the equation info from both.
 * The source is checked only for type and length here, so text that is not MathML passes through
 * unchanged. Each failure prints one line and returns before out is assigned.
 */
#include "tools/ux-render/ux-render-equation.h"

#include "platform/core/OBData.h"
#include "platform/core/OBValue.h"
#include "platform/frameworks/formulon/FormulonMathMLReader.h"
#include "platform/frameworks/rvreading/infos/RVWPEquationInfo.h"
#include "platform/frameworks/rvreading/persistence/RVPData.h"

#include <cstdio>
#include <optional>

namespace {

constexpr size_t kMaxImageBytes = 64u << 20;

bool fail(const char* message) {
    std::fprintf(stderr, "ux-render: %s\n", message);
    return false;
}

}  // namespace

bool isEquationInfo(const OBValue& d) { return d["equation"].isDictionary(); }

bool readEquationInfo(const OBValue& d, RVPObjectContext* context, const std::string& folder, Ref<RVDInfoGeometry> geometry,
                      Ref<RVDInfo>& out) {
    const OBValue& e = d["equation"];
    if (!e["mathml"].isString()) return fail("an equation needs its \"mathml\" source");
    if (e["mathml"].string().size() > FormulonMathMLReader::kMaximumSourceLength) return fail("an equation's mathml is over 1 MiB");
    OBData picture;
    // Testing for the key rather than for a string tells a missing image, which leaves the
    // picture's data empty, from one of the wrong type: a null or 3 is refused.
    if (e.dictionary().contains("image")) {
        if (!e["image"].isString()) return fail("an equation's image is a file name");
        std::string path = e["image"].string();
        if (!path.empty() && path[0] != '/') path = folder + "/" + path;
        std::optional<OBData> data = OBData::dataWithContentsOfRegularFile(path, kMaxImageBytes);
        if (!data) {
            std::fprintf(stderr, "ux-render: cannot read the equation's image %s\n", path.c_str());
            return false;
        }
        picture = std::move(*data);
    }
    // The data is named equation.png whatever file it came from, and an info is made even when
    // there is no picture.
    out = RVWPEquationInfo::makeWithContext_geometry_imageData_source(
        context, std::move(geometry), RVPData::makeWithData_filename_context(picture, "equation.png", context), e["mathml"].string());
    return true;
}
