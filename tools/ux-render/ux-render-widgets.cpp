/*
 * Builds canvas infos from the "widget" and "anchoredWidget" keys of a tree. Both entry points
 * check the outer frame or size and then share one builder, which an inline flag tells whether the
 * title and caption take room inside the widget. The builder checks the keys, makes the adornment
 * (background, title, caption), and fills the stage through the caller's reader for nested infos.
 * The result is the tool's own widget info, or a drawables widget when there is an
 * "expandedStage". A failure prints a line where it is found and travels up as false.
 */
#include "tools/ux-render/ux-render-widgets.h"
#include "tools/ux-render/ux-render-widget-actions.h"
#include "tools/ux-render/ux-render-widget-popup.h"

#include "app/textbook/widgets/HXWAnchoredWidgetInfo.h"
#include "app/textbook/widgets/HXWStageGeometry.h"
#include "app/textbook/widgets/HXWWidgetAdornmentInfo.h"
#include "app/textbook/widgets/HXWWidgetBackgroundInfo.h"
#include "app/textbook/widgets/HXWWidgetInfo.h"
#include "app/textbook/widgets/drawables/HXWDrawablesWidgetInfo.h"
#include "app/textbook/widgets/reps/HXContainerRep.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBValue.h"
#include "platform/draw/GFColor.h"
#include "platform/frameworks/rvreading/infos/RVDContainerInfo.h"
#include "platform/frameworks/rvreading/infos/RVDDrawableInfo.h"
#include "platform/frameworks/rvreading/infos/RVDGroupInfo.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/infos/RVWPShapeInfo.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"
#include "platform/frameworks/rvreading/styles/RVDShapeStyle.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"
#include "platform/frameworks/rvreading/styles/RVWPParagraphStyle.h"
#include "platform/frameworks/rvreading/values/RVDScalarPathSource.h"
#include "platform/frameworks/rvutility/RVUColor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// The height of the title's strip and of the caption's, each taken off the stage's height when
// that text is present and the widget is not inline.
constexpr double kTextHeight = 24;
// Applies to "stage" and "expandedStage" separately.
constexpr size_t kMaxStageInfos = 1000;

// The tool's widget: the pieces of its adornment, then its stage, laid out and hit by the widget base.
class UXRenderWidgetInfo : public RVDDrawableInfo, public RVDContainerInfo, public HXWWidgetInfo {
public:
    static Ref<UXRenderWidgetInfo> make(RVPObjectContext* context, Ref<RVDInfoGeometry> geometry) {
        return adopt(new UXRenderWidgetInfo(context, std::move(geometry)));
    }
    HXWWidgetAdornmentInfo* adornmentInfo() const override { return _adornment.get(); }
    // Only stores the adornment. Its pieces learn their parent from updateParentInfo, which the
    // builder calls first.
    void setAdornmentInfo(Ref<HXWWidgetAdornmentInfo> adornment) override { _adornment = std::move(adornment); }
    // Inline, the anchored widget's stack shows the title and caption and its background: the stage alone.
    std::vector<Ref<OBObject>> childInfos() override {
        std::vector<Ref<OBObject>> stage;
        if (_stage) stage.emplace_back(_stage);
        return _adornment && !_inline ? _adornment->interleavedInfosWithInfos(stage) : stage;
    }
    bool isExpandable() const { return _expandable; }
    OBObject* popUpInfo() const { return _popUp.get(); }
    HXWStageGeometry* stageGeometry() const { return _stageGeometry.get(); }

    // The names here are how the engine reaches the C++ methods, so a method that is renamed must
    // keep its string. The layout and rep classes are given as dispatched overrides of the base's
    // choice.
    static void obRegister(OBRegistry& r) {
        using C = UXRenderWidgetInfo;
        r.def<C, RVDDrawableInfo>("UXRenderWidgetInfo")
            .adopts("HXWWidgetInfo")
            .adopts("RVDContainerInfo")
            .exposed("childInfos", &C::childInfos)
            .exposed("isExpandable", &C::isExpandable)
            .adopts("RVWPopUpOwner")
            .exposed("popUpInfo", &C::popUpInfo)
            .exposed("stageGeometry", &C::stageGeometry)
            .dispatched("layoutClass", &C::layoutClassImpl)
            .dispatched("repClass", &C::repClassImpl);
    }

    // This and the fields below are public because the builder fills them after make; until then
    // there is no stage and childInfos is empty.
    Ref<RVDGroupInfo> _stage;
    Ref<HXWStageGeometry> _stageGeometry;
    bool _expandable = false;
    // Changes only what childInfos returns. The adornment stays attached, so the anchored widget
    // can still reach the title and caption.
    bool _inline = false;
    // Null when the widget has no pop-up. This reference owns the info that popUpInfo hands out as
    // a plain pointer.
    Ref<RVDInfo> _popUp;

private:
    UXRenderWidgetInfo(RVPObjectContext* context, Ref<RVDInfoGeometry> geometry) : RVDDrawableInfo(context, std::move(geometry)) {}
    OBClass* layoutClassImpl() { return classNamed("HXWContainerLayout"); }
    // An expandable widget, or one with a pop-up, presses and asks to be expanded or to show its pop-up; any other
    // is the widget base's plain rep.
    OBClass* repClassImpl() { return _expandable || _popUp ? expandableWidgetRepClass() : obClassOf<HXContainerRep>(); }
    Ref<HXWWidgetAdornmentInfo> _adornment;
};

// Every later call is a no-op, so the builder can call it for each widget it makes.
void registerOnce() {
    static const bool registered = [] {
        UXRenderWidgetInfo::obRegister(OBRegistry::shared());
        return true;
    }();
    (void)registered;
}

bool fail(const std::string& message) {
    std::fprintf(stderr, "ux-render: %s\n", message.c_str());
    return false;
}

// With a null colour the style is returned without a value set on it. The const is cast away only
// because the reference type takes a non-const pointer; the colour is not changed here.
Ref<RVDShapeStyle> fillStyle(RVPObjectContext* context, const GFColor* colour) {
    Ref<RVDShapeStyle> style = RVDShapeStyle::makeWithContext_name_overridePropertyMap_isVariation(context, "Fill", nullptr, false);
    if (colour) style->setValue_forProperty(OBValue(RVUColor::colorWithGFColor(Ref<GFColor>(const_cast<GFColor*>(colour)))), 516);
    return style;
}

// Each box gets a stylesheet, paragraph style and storage of its own, so a title and a caption
// share no state.
Ref<RVWPShapeInfo> textBox(RVPObjectContext* context, const std::string& text, GFRect frame) {
    Ref<RVSStylesheet> sheet = RVSStylesheet::makeWithContext_canCullStyles(context, false);
    Ref<RVSStyle> paragraph = RVWPParagraphStyle::makeWithContext_name_overridePropertyMap_isVariation(context, "Text", nullptr, false);
    paragraph->setValue_forProperty(OBValue(14.0), 17);
    Ref<RVWPStorage> storage = RVWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle_listStyle(
        context, text, RVWPStorageKindTextBox, sheet.get(), paragraph.get());
    return RVWPShapeInfo::makeWithContext_geometry_style_wpStorage(
        context, RVDInfoGeometry::makeWithPosition_size_angle(frame.origin, frame.size), nullptr, storage);
}

// A missing key is a success that leaves out untouched. The callers start from an empty string, so
// a missing title and "title": "" both mean no title.
bool optionalString(const OBValue& w, const char* key, std::string& out) {
    if (!w.dictionary().contains(key)) return true;
    if (!w[key].isString()) return fail(std::string("a widget's ") + key + " is a string");
    out = w[key].string();
    return true;
}

// A stage's infos in one group of the stage's frame.
bool stageGroup(const OBValue& entries, GFRect frame, RVPObjectContext* context, const UXRenderInfoReader& child,
                Ref<RVDGroupInfo>& out) {
    // The caller must already have checked that entries is a list within the limit. The group is
    // assigned before its children are read, so after a false return out holds a partly filled
    // group that must not be used.
    out = RVDGroupInfo::makeWithContext_geometry(context, RVDInfoGeometry::makeWithPosition_size_angle(frame.origin, frame.size));
    for (const OBValue& entry : entries.array()) {
        Ref<RVDInfo> piece;
        if (!child(entry, piece)) return false;
        // A group takes drawables only, so an info of another kind is left out and reading goes
        // on.
        if (auto* drawable = dynamic_cast<RVDDrawableInfo*>(piece.get())) out->addChildInfo(Ref<RVDDrawableInfo>(drawable));
    }
    return true;
}

// A widget with an "expandedStage" is a drawables widget: its stage on the page, the expanded stage in the
// expanded view, its title, caption and background the same.
bool drawablesWidget(const OBValue& w, Ref<RVDInfoGeometry> geometry, GFRect stage, Ref<HXWWidgetAdornmentInfo> adornment,
                     RVPObjectContext* context, const UXRenderInfoReader& child, Ref<RVDInfo>& out) {
    if (!w["expandedStage"].isArray() || w["expandedStage"].array().size() > kMaxStageInfos)
        return fail("a widget's expandedStage is a list of infos");
    // The expanded stage has the size of the one on the page but starts at the origin, without the
    // title's offset. For a stage of 300 by 152 at (0, 24) it is 300 by 152 at (0, 0).
    Ref<RVDGroupInfo> onPage, expanded;
    if (!stageGroup(w["stage"], stage, context, child, onPage) ||
        !stageGroup(w["expandedStage"], {{0, 0}, stage.size}, context, child, expanded))
        return false;
    Ref<HXWDrawablesWidgetInfo> info = HXWDrawablesWidgetInfo::makeWithContext_geometry(context, std::move(geometry));
    info->setStageDrawable(onPage);
    info->setExpandedStageDrawable(expanded);
    // The pieces get their parent before the widget takes the adornment, the same order as for the
    // tool's own widget.
    adornment->updateParentInfo(info.get());
    info->setAdornmentInfo(adornment);
    out = info;
    return true;
}

// The widget of the keys at the size: its pieces placed within it, its stage's infos in the stage.
bool widget(const OBValue& w, Ref<RVDInfoGeometry> geometry, RVPObjectContext* context, const UXRenderInfoReader& child,
            bool inlineWidget, Ref<RVDInfo>& out) {
    // Has to come before the tool's widget info is made further down.
    registerOnce();
    if (!w.isDictionary()) return fail("a widget is a dictionary");
    if (!w["stage"].isArray() || w["stage"].array().size() > kMaxStageInfos) return fail("a widget's stage is a list of infos");
    Ref<GFColor> background;
    // The colour is assigned inside the condition: a value that is no string is never parsed, and
    // a string that gives no colour leaves background null and is refused.
    if (w.dictionary().contains("background") && !(w["background"].isString() && (background = GFColor::makeWithHexString(w["background"].string()))))
        return fail("a widget's background is #RRGGBB or #RRGGBBAA");
    double radius = 0;
    // Only the lower bound is checked here, since the upper one depends on the size and is applied
    // by clamping below.
    if (w.dictionary().contains("cornerRadius")) {
        if (!w["cornerRadius"].isNumber() || !std::isfinite(w["cornerRadius"].doubleValue()) || w["cornerRadius"].doubleValue() < 0)
            return fail("a widget's cornerRadius is a number, 0 or more");
        radius = w["cornerRadius"].doubleValue();
    }
    std::string title, caption;
    if (!optionalString(w, "title", title) || !optionalString(w, "caption", caption)) return false;
    Ref<RVDInfo> popUp;
    if (w.dictionary().contains("popUp") && !readWidgetPopUp(w["popUp"], context, child, popUp)) return false;
    // Checked here so that the later boolValue meets either a real boolean or a missing key, which
    // counts as false.
    if (w.dictionary().contains("expandable") && !w["expandable"].isBool()) return fail("a widget's expandable is true or false");

    // Copied now because geometry is moved into the info at the end and cannot be read after that.
    const GFSize size = geometry->size();
    // No more than half the shorter side: at 300 by 200 a radius of 150 becomes 100.
    radius = std::min(radius, std::min(size.width, size.height) / 2);
    Ref<HXWWidgetAdornmentInfo> adornment = HXWWidgetAdornmentInfo::make();
    // For a widget of 300 by 200 with both texts, top and bottom are 24 and the stage is 300 by
    // 152 at (0, 24). Inline, both are 0 and the stage fills the widget.
    const double top = title.empty() || inlineWidget ? 0 : kTextHeight, bottom = caption.empty() || inlineWidget ? 0 : kTextHeight;
    // The background covers the whole widget, title and caption strips included, and not just the
    // stage.
    if (background)
        adornment->setBackground(HXWWidgetBackgroundInfo::makeWithContext_geometry_style_pathSource(
            context, RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, size), fillStyle(context, background.get()),
            RVDScalarPathSource::pathSourceWithType_scalar_naturalSize(RVDScalarPathSource::RVDScalarPathSourceRoundedRectangle,
                                                                       radius, size)));
    if (!title.empty()) adornment->setTitle(textBox(context, title, {{0, 0}, {size.width, kTextHeight}}));
    // The caption normally sits in the last 24 units, from 176 at a height of 200. Inline, bottom
    // is 0, so its frame begins at the widget's lower edge.
    if (!caption.empty()) adornment->setCaption(textBox(context, caption, {{0, size.height - bottom}, {size.width, kTextHeight}}));
    // A widget too low for its texts gets an empty stage instead of a negative height: 40 - 24 -
    // 24 is -8, which becomes 0.
    const GFRect stage{{0, top}, {size.width, std::max(0.0, size.height - top - bottom)}};
    // Decided after the adornment is built, so both kinds of widget get the same one. The test is
    // for the key alone, so a value of the wrong type is refused there and not ignored.
    if (w.dictionary().contains("expandedStage"))
        return drawablesWidget(w, std::move(geometry), stage, adornment, context, child, out);
    Ref<UXRenderWidgetInfo> info = UXRenderWidgetInfo::make(context, std::move(geometry));
    if (!stageGroup(w["stage"], stage, context, child, info->_stage)) return false;
    // The group was made without a parent, so it is tied to the widget here, as the adornment's
    // pieces are below.
    info->_stage->setParentInfo(info.get());
    // Carries the stage's own frame within the widget, not the widget's, together with the clamped
    // radius.
    info->_stageGeometry = HXWStageGeometry::makeWithFrame_cornerRadius(stage, radius);
    info->_expandable = w["expandable"].boolValue();
    info->_popUp = popUp;
    info->_inline = inlineWidget;
    adornment->updateParentInfo(info.get());
    info->setAdornmentInfo(adornment);
    out = info;
    return true;
}

}  // namespace

// Looks only for the key. A "widget" that is no dictionary is still claimed here, and is then
// refused with a message by the reader.
bool isWidgetInfo(const OBValue& d) { return d.isDictionary() && d.dictionary().contains("widget"); }

bool readWidgetInfo(const OBValue& d, RVPObjectContext* context, const UXRenderInfoReader& child, Ref<RVDInfo>& out) {
    const OBValue& f = d["frame"];
    if (!f.isArray() || f.array().size() != 4) return fail("a widget needs a frame [x, y, width, height]");
    double n[4];
    for (int i = 0; i < 4; ++i) {
        if (!f.array()[i].isNumber() || !std::isfinite(f.array()[i].doubleValue())) return fail("a widget's frame holds numbers only");
        n[i] = f.array()[i].doubleValue();
    }
    // A missing rotation, or one that is not a number, counts as 0 and is not refused.
    const double angle = d["rotation"].isNumber() ? d["rotation"].doubleValue() : 0;
    return widget(d["widget"], RVDInfoGeometry::makeWithPosition_size_angle({n[0], n[1]}, {n[2], n[3]}, angle), context, child, false, out);
}

bool hasAnchoredWidget(const OBValue& d) { return d.isDictionary() && d.dictionary().contains("anchoredWidget"); }

bool readAnchoredWidget(const OBValue& d, RVPObjectContext* context, const UXRenderInfoReader& child, Ref<RVDInfo>& out) {
    // The widget's own keys and its "size" share this one dictionary, so the builder gets it whole
    // and passes over the size.
    const OBValue& w = d["anchoredWidget"];
    const OBValue& s = w["size"];
    // Both sides must be above 0 and finite. The count comes first because the entries are indexed
    // right after it.
    if (!s.isArray() || s.array().size() != 2 || !s.array()[0].isNumber() || !s.array()[1].isNumber() ||
        !(s.array()[0].doubleValue() > 0) || !(s.array()[1].doubleValue() > 0) || !std::isfinite(s.array()[0].doubleValue()) ||
        !std::isfinite(s.array()[1].doubleValue()))
        return fail("an anchored widget needs a size [width, height]");
    // The inner widget is built at the origin with only a size, as no position is read for it. It
    // may be either kind of widget, and out is set only after it has been built.
    Ref<RVDInfo> inner;
    if (!widget(w, RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, {s.array()[0].doubleValue(), s.array()[1].doubleValue()}),
                context, child, true, inner))
        return false;
    out = HXWAnchoredWidgetInfo::makeWithContext_widgetInfo(context, inner);
    return true;
}
