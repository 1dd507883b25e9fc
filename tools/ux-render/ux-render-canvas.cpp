#include "tools/ux-render/ux-render-canvas.h"

#include "platform/core/OBData.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBValue.h"
#include "platform/draw/GFColor.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/frameworks/rvreading/infos/RVDGroupInfo.h"
#include "platform/frameworks/rvreading/infos/RVDImageInfo.h"
#include "platform/frameworks/rvreading/infos/RVDShapeInfo.h"
#include "platform/frameworks/rvreading/infos/RVWPShapeInfo.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"
#include "platform/frameworks/rvreading/styles/RVWPPadding.h"
#include "platform/frameworks/rvreading/styles/RVWPParagraphStyle.h"
#include "platform/frameworks/rvutility/RVUColor.h"

#include <cstdio>

namespace {

// A text box's column count, as the column style's "columns" property takes it.
class UXRenderColumns : public OBObject {
public:
    explicit UXRenderColumns(uint64_t n) : count(n) {}
    uint64_t columnCount() { return count; }
    uint64_t count;
};

// Books nest groups a few levels; a tree file deeper than this is refused.
constexpr int kMaxGroupDepth = 64;
constexpr size_t kMaxImageBytes = 64u << 20;

struct Reader {
    RVPObjectContext* context;
    RVSStylesheet* sheet;
    const std::string& folder;

    bool fail(const std::string& message) {
        std::fprintf(stderr, "ux-render: %s\n", message.c_str());
        return false;
    }

    bool geometry(const OBValue& d, Ref<RVDInfoGeometry>& out) {
        const OBValue& f = d["frame"];
        if (!f.isArray() || f.array().size() != 4) return fail("an info needs a frame [x, y, width, height]");
        double n[4];
        for (int i = 0; i < 4; ++i) {
            if (!f.array()[i].isNumber()) return fail("an info's frame holds numbers only");
            n[i] = f.array()[i].doubleValue();
        }
        const double angle = d["rotation"].isNumber() ? d["rotation"].doubleValue() : 0;
        out = RVDInfoGeometry::makeWithPosition_size_angle({n[0], n[1]}, {n[2], n[3]}, angle);
        return true;
    }

    Ref<RVDShapeStyle> fill(const OBValue& v) {
        Ref<RVDShapeStyle> style = RVDShapeStyle::makeWithContext_name_overridePropertyMap_isVariation(context, "Fill", nullptr, false);
        if (Ref<GFColor> c = v.isString() ? GFColor::makeWithHexString(v.string()) : nullptr)
            style->setValue_forProperty(OBValue(RVUColor::colorWithGFColor(c)), 516);
        return style;
    }

    bool shape(const OBValue& d, Ref<RVDInfo>& out) {
        Ref<RVDInfoGeometry> g;
        if (!geometry(d, g)) return false;
        const std::string kind = d["shape"].string();
        if (kind != "rect" && kind != "oval") return fail("a shape is rect or oval, not " + kind);
        if (d.dictionary().contains("fill") && !(d["fill"].isString() && GFColor::makeWithHexString(d["fill"].string())))
            return fail("fill is not #RRGGBB or #RRGGBBAA");
        out = RVDShapeInfo::makeWithContext_geometry_style_pathSource(
            context, g, fill(d["fill"]),
            RVDPathSource::pathSourceForShapeType_naturalSize(kind == "oval" ? 1 : 0, g->size()));
        return true;
    }

    bool image(const OBValue& d, Ref<RVDInfo>& out) {
        Ref<RVDInfoGeometry> g;
        if (!geometry(d, g)) return false;
        std::string path = d["image"].string();
        if (!path.empty() && path[0] != '/') path = folder + "/" + path;
        std::optional<OBData> data = OBData::dataWithContentsOfRegularFile(path, kMaxImageBytes);
        if (!data) return fail("cannot read the image " + path);
        out = RVDImageInfo::makeWithContext_geometry_imageData(context, g, RVPData::makeWithData_filename_context(*data, path, context));
        return true;
    }

    bool text(const OBValue& d, Ref<RVDInfo>& out) {
        Ref<RVDInfoGeometry> g;
        if (!geometry(d, g)) return false;
        Ref<RVSStyle> paragraph = RVWPParagraphStyle::makeWithContext_name_overridePropertyMap_isVariation(context, "Text", nullptr, false);
        paragraph->setValue_forProperty(OBValue(d["fontSize"].isNumber() ? d["fontSize"].doubleValue() : 14.0), 17);
        if (d["textColor"].isString()) {
            Ref<GFColor> c = GFColor::makeWithHexString(d["textColor"].string());
            if (!c) return fail("textColor is not #RRGGBB or #RRGGBBAA");
            paragraph->setValue_forProperty(OBValue(RVUColor::colorWithGFColor(c)), 18);
        }
        Ref<RVWPStorage> storage = RVWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle_listStyle(
            context, d["text"].string(), RVWPStorageKindTextBox, sheet, paragraph.get());
        Ref<RVDShapeStyle> style = fill(d["fill"]);
        const double columns = d["columns"].isNumber() ? d["columns"].doubleValue() : 1;
        if (!(columns >= 1 && columns <= 10)) return fail("columns is a number from 1 to 10");
        style->setValue_forProperty(OBValue(Ref<OBObject>(adopt(new UXRenderColumns(uint64_t(columns))))), 148);
        style->setValue_forProperty(OBValue(RVWPPadding::makeWithTop_left_bottom_right(0, 6, 0, 6)), 145);
        out = RVWPShapeInfo::makeWithContext_geometry_style_wpStorage(context, g, style, storage);
        return true;
    }

    bool info(const OBValue& d, int depth, Ref<RVDInfo>& out) {
        if (!d.isDictionary()) return fail("an info must be a dictionary");
        if (d["shape"].isString()) return shape(d, out);
        if (d["image"].isString()) return image(d, out);
        if (d["text"].isString()) return text(d, out);
        if (d["group"].isArray()) {
            if (depth >= kMaxGroupDepth) return fail("groups nest too deep");
            Ref<RVDInfoGeometry> g;
            if (!geometry(d, g)) return false;
            Ref<RVDGroupInfo> group = RVDGroupInfo::makeWithContext_geometry(context, g);
            for (const OBValue& child : d["group"].array()) {
                Ref<RVDInfo> c;
                if (!info(child, depth + 1, c)) return false;
                if (auto* drawable = dynamic_cast<RVDDrawableInfo*>(c.get())) group->addChildInfo(Ref<RVDDrawableInfo>(drawable));
            }
            out = group;
            return true;
        }
        return fail("an info is a shape, image, text or group");
    }
};

}  // namespace

bool applyCanvasKeys(UXView* view, const OBValue& d, const std::string& folder) {
    auto* canvasView = dynamic_cast<RVDCanvasView*>(view);
    if (!canvasView || !d["infos"].isArray()) return true;
    static bool registered = (OBRegistry::shared().def<UXRenderColumns, OBObject>("UXRenderColumns")
                                  .exposed("columnCount", &UXRenderColumns::columnCount), true);
    (void)registered;
    // The infos hold their context; the canvas view holds the infos.
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<RVSStylesheet> sheet = RVSStylesheet::makeWithContext_canCullStyles(context.get(), false);
    Reader reader{context.get(), sheet.get(), folder};
    std::vector<Ref<RVDInfo>> infos;
    for (const OBValue& entry : d["infos"].array()) {
        Ref<RVDInfo> info;
        if (!reader.info(entry, 0, info)) return false;
        infos.push_back(info);
    }
    canvasView->canvas()->setInfosToDisplay(std::move(infos));
    canvasView->canvas()->layoutIfNeeded();
    return true;
}
