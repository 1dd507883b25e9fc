/*
 * Turns a JSON description of a paged canvas, a scrollable canvas or a page control into an info
 * that hosts the real control. The reader checks the frame, creates the info with its owner
 * object, and lets one of three functions fill the owner with content and a control layout. The
 * container is made last, over that owner. From then on the owner answers the controls' questions
 * through registered selectors, and becomes their delegate when their reps are added. Input errors
 * go to standard error and make the reader return false.
 */
#include "tools/ux-render/ux-render-canvas-controls.h"

#include "app/textbook/widgets/canvas/HXWControlContainer.h"
#include "app/textbook/widgets/canvas/HXWControlContainerLayout.h"
#include "app/textbook/widgets/canvas/HXWControlHosting.h"
#include "app/textbook/widgets/canvas/HXWPageControlLayout.h"
#include "app/textbook/widgets/canvas/HXWPageControlRep.h"
#include "app/textbook/widgets/canvas/HXWPagedCanvasControlLayout.h"
#include "app/textbook/widgets/canvas/HXWPagedCanvasControlRep.h"
#include "app/textbook/widgets/canvas/HXWPagedCanvasController.h"
#include "app/textbook/widgets/canvas/HXWScrollableCanvasControlLayout.h"
#include "app/textbook/widgets/canvas/HXWScrollableCanvasControlRep.h"
#include "app/textbook/widgets/canvas/HXWScrollableCanvasController.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBValue.h"
#include "platform/draw/GFColor.h"
#include "platform/draw/GFFont.h"
#include "platform/frameworks/rvreading/canvas/RVDContainerRep.h"
#include "platform/frameworks/rvreading/infos/RVDGroupInfo.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometryProvider.h"
#include "platform/ui/UXLayer.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// The messages in readInfos and readPaged spell out 1000, so a changed limit needs its message
// changed as well.
constexpr size_t kMaxPages = 1000;
constexpr size_t kMaxInfos = 1000;
// A double, because it is compared with the number as read, before the conversion to an integer.
constexpr double kMaxPageControlPages = 1e6;

// Always returns false, so a reader can report and give up in one statement.
bool fail(const std::string& message) {
    std::fprintf(stderr, "ux-render: %s\n", message.c_str());
    return false;
}

// The widget the control stands in: the control layout its container holds and the sub-canvas's content. The
// page canvas's controller hosts the control's views over its canvas view.
class UXRenderControlOwner : public OBObject {
public:
    // Set by one of the read functions; the container's children are taken from it.
    Ref<RVDLayout> control;
    GFSize size;
    std::vector<Ref<RVDInfo>> pages;
    uint64_t pageIndex = 0;
    std::vector<Ref<RVDInfo>> scrollInfos;
    GFSize scrollSize;

    // The list holds the one control, whichever layout asks.
    std::vector<Ref<OBObject>> childrenForLayout(OBObject*) { return {Ref<OBObject>(control.get())}; }

    // The type of the rep decides what is wired: both canvas kinds have a controller that takes
    // the delegate, while the page control's rep takes it directly. A rep of another type is
    // ignored.
    void repWasAdded(OBObject*, OBObject* rep) {
        if (auto* paged = dynamic_cast<HXWPagedCanvasControlRep*>(rep)) {
            // The delegate goes in before the page index, so that a page count asked for while the
            // index is being set can already come from this owner.
            paged->pagedCanvasController()->setDelegate(this);
            paged->pagedCanvasController()->setPageIndex(pageIndex);
        }
        if (auto* scrollable = dynamic_cast<HXWScrollableCanvasControlRep*>(rep)) scrollable->scrollableCanvasController()->setDelegate(this);
        if (auto* dots = dynamic_cast<HXWPageControlRep*>(rep)) dots->setDelegate(this);
    }
    void repWillBeRemoved(OBObject*, OBObject*) {}

    uint64_t pageCount(OBObject*) { return pages.size(); }
    // Clips the range to the pages there are: with 5 pages, location 3 and length 10 give pages 3
    // and 4, and a location of 5 or more gives an empty list. Comparing i - location with the
    // length avoids the sum of location and length, which could overflow.
    std::vector<Ref<OBObject>> pagesInRange(OBObject*, OBRange range) {
        std::vector<Ref<OBObject>> out;
        for (uint64_t i = range.location; i < pages.size() && i - range.location < range.length; ++i) out.emplace_back(pages[i]);
        return out;
    }

    GFSize canvasSize(OBObject*) { return scrollSize; }
    // Answers whether the infos change with the viewport. They do not, as scrollInfosFor returns
    // the same list for every viewport.
    bool no(OBObject*) { return false; }
    std::vector<Ref<RVDInfo>> scrollInfosFor(OBObject*, GFRect) { return scrollInfos; }
    GFEdgeInsets insets(OBObject*) { return {}; }

    // State 0 gives a blue dot and any other state a red one, so the two are easy to tell apart in
    // a picture.
    Ref<UXLayer> dot(OBObject*, int64_t state) {
        Ref<GFColor> colour = state ? GFColor::makeWithHexValue(0xff0000) : GFColor::makeWithHexValue(0x0000ff);
        return HXWPageControlRep::dotLayerUsingColor_diameter(colour.get(), 10);
    }
    Ref<OBObject> font(OBObject*) { return GFFont::makeWithName("DejaVuSans", 14); }
    Ref<GFColor> textColour(OBObject*) { return GFColor::makeWithHexValue(0x000000); }

    // The selector strings are what connects these methods to the controls, since the C++ names
    // differ from them. A misspelt selector would still compile.
    static void obRegister(OBRegistry& r) {
        using C = UXRenderControlOwner;
        r.def<C, OBObject>("UXRenderControlOwner")
            .exposed("controlContainerChildrenForLayout:", &C::childrenForLayout)
            .exposed(HXWControlRepWasAdded, &C::repWasAdded)
            .exposed(HXWControlRepWillBeRemoved, &C::repWillBeRemoved)
            .exposed("pageCountForPagedCanvasController:", &C::pageCount)
            .exposed("pagedCanvasController:infosToDisplayForPageRange:", &C::pagesInRange)
            .exposed("sizeOfCanvasForScrollableCanvasController:", &C::canvasSize)
            .exposed("infosChangeForViewportChangeInScrollableCanvasController:", &C::no)
            .exposed("scrollableCanvasController:infosToDisplayForViewport:", &C::scrollInfosFor)
            .exposed("contentInsetsForScrollableCanvasController:", &C::insets)
            .exposed("pageControl:layerForState:", &C::dot)
            .exposed("pageControlCreateFont:", &C::font)
            .exposed("pageControlTextColor:", &C::textColour);
    }
};

// The container's layout places its control over the whole widget.
class UXRenderControlFillLayout : public HXWControlContainerLayout {
public:
    // Takes the size from the owner, so the control fills the frame read from the tree; with a
    // delegate of another type the frame is empty.
    Ref<RVDLayoutGeometry> layoutGeometryForLayout(RVDLayout*) override {
        auto* owner = dynamic_cast<UXRenderControlOwner*>(delegate());
        return RVDLayoutGeometry::makeWithFrame({{0, 0}, owner ? owner->size : GFSize{0, 0}});
    }
    static void obRegister(OBRegistry& r) {
        using C = UXRenderControlFillLayout;
        r.def<C, HXWControlContainerLayout>("UXRenderControlFillLayout")
            .factory([] { return Ref<OBObject>(adopt(new C())); })
            .adopts("RVDLayoutGeometryProvider")
            .exposed("layoutGeometryForLayout:", &C::layoutGeometryForLayout);
    }
};

class UXRenderControlContainer : public HXWControlContainer {
public:
    UXRenderControlContainer(RVPObjectContext* context, OBObject* owner) : HXWControlContainer(context, owner) {}
    // Looks the class up by name, so registerOnce must have run before a layout is made. The same
    // holds for the rep class below.
    OBClass* layoutClassImpl() { return obClassNamed("UXRenderControlFillLayout"); }
    static void obRegister(OBRegistry& r) {
        r.def<UXRenderControlContainer, HXWControlContainer>("UXRenderControlContainer")
            .dispatched("layoutClass", &UXRenderControlContainer::layoutClassImpl);
    }
};

// The widget's rep hosts the control: what its rep reports goes to the widget.
class UXRenderControlHostRep : public RVDContainerRep {
public:
    // Defined after UXRenderControlInfo, because the cast there needs that type to be complete.
    OBObject* owner() const;
    // Finds the owner anew at each call and passes the event on to it; without an owner the event
    // is dropped.
    void added(OBObject* layout, OBObject* rep) {
        if (auto* o = dynamic_cast<UXRenderControlOwner*>(owner())) o->repWasAdded(layout, rep);
    }
    void removed(OBObject* layout, OBObject* rep) {
        if (auto* o = dynamic_cast<UXRenderControlOwner*>(owner())) o->repWillBeRemoved(layout, rep);
    }
    static void obRegister(OBRegistry& r) {
        using C = UXRenderControlHostRep;
        r.def<C, RVDContainerRep>("UXRenderControlHostRep")
            .factory([] { return Ref<OBObject>(adopt(new C())); })
            .adopts(HXWControlHostingProtocol)
            .exposed(HXWControlRepWasAdded, &C::added)
            .exposed(HXWControlRepWillBeRemoved, &C::removed);
    }
};

// The widget's info: its container (the control inside) as its one child; it holds the widget.
class UXRenderControlInfo : public RVDGroupInfo {
public:
    UXRenderControlInfo(RVPObjectContext* context, Ref<RVDInfoGeometry> geometry) : RVDGroupInfo(context, std::move(geometry)) {}
    // Made together with the info, so the read functions can fill it before there is a container.
    Ref<UXRenderControlOwner> owner = adopt(new UXRenderControlOwner());
    Ref<HXWControlContainer> container;
    OBClass* repClassImpl() { return obClassNamed("UXRenderControlHostRep"); }
    static void obRegister(OBRegistry& r) {
        r.def<UXRenderControlInfo, RVDGroupInfo>("UXRenderControlInfo").dispatched("repClass", &UXRenderControlInfo::repClassImpl);
    }
};

// Goes from the rep through its layout to the info. Null when the rep has no layout or the info is
// of another type, which both callers check.
OBObject* UXRenderControlHostRep::owner() const {
    auto* info = dynamic_cast<UXRenderControlInfo*>(layout() ? layout()->info() : nullptr);
    return info ? info->owner.get() : nullptr;
}

void registerOnce() {
    // The initialiser of a function-local static runs once, so reading many controls registers the
    // classes a single time.
    static const bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        UXRenderControlOwner::obRegister(r);
        UXRenderControlFillLayout::obRegister(r);
        UXRenderControlContainer::obRegister(r);
        UXRenderControlHostRep::obRegister(r);
        UXRenderControlInfo::obRegister(r);
        return true;
    }();
    (void)once;
}

// Writes the frame only when all four numbers pass: [10, 20, 300, 200] becomes origin (10, 20) and
// size 300 by 200. A negative origin and a zero size are accepted, a negative size is not.
bool readFrame(const OBValue& d, GFRect& out) {
    const OBValue& f = d["frame"];
    if (!f.isArray() || f.array().size() != 4) return fail("a control needs a frame [x, y, width, height]");
    double n[4];
    for (int i = 0; i < 4; ++i) {
        if (!f.array()[i].isNumber() || !std::isfinite(f.array()[i].doubleValue())) return fail("a control's frame holds numbers only");
        n[i] = f.array()[i].doubleValue();
    }
    if (n[2] < 0 || n[3] < 0) return fail("a control's frame is not negative in size");
    out = {{n[0], n[1]}, {n[2], n[3]}};
    return true;
}

// Appends to the list in the order of the entries; an empty list is valid. When an entry fails,
// the infos read before it stay in the list, and the caller gives up the whole control.
bool readInfos(const OBValue& list, const UXRenderInfoReader& child, std::vector<Ref<RVDInfo>>& out) {
    if (!list.isArray() || list.array().size() > kMaxInfos) return fail("a control's infos are a list of at most 1000 infos");
    for (const OBValue& entry : list.array()) {
        Ref<RVDInfo> info;
        if (!child(entry, info)) return false;
        out.push_back(info);
    }
    return true;
}

// A page's infos in a group as large as the page, at its place on the paged canvas; a page with no size has none.
Ref<RVDInfo> pageGroup(RVPObjectContext* context, const std::vector<Ref<RVDInfo>>& infos, GFSize page, uint64_t index) {
    // Pages stand side by side from left to right: with a page 300 wide, index 2 starts at x =
    // 600.
    Ref<RVDGroupInfo> group =
        RVDGroupInfo::makeWithContext_geometry(context, RVDInfoGeometry::makeWithPosition_size_angle({page.width * GFFloat(index), 0}, page));
    // Infos that are not drawable are left out. The group itself is returned even when it is
    // empty, so the page still counts and later pages keep their index.
    if (page.width > 0 && page.height > 0)
        for (const Ref<RVDInfo>& info : infos)
            if (auto* drawable = dynamic_cast<RVDDrawableInfo*>(info.get())) group->addChildInfo(Ref<RVDDrawableInfo>(drawable));
    return group;
}

// Needs owner.size to be set already, as each page takes the size of the control.
bool readPaged(const OBValue& p, RVPObjectContext* context, const UXRenderInfoReader& child, UXRenderControlOwner& owner) {
    if (!p.isDictionary() || !p["pages"].isArray() || p["pages"].array().size() > kMaxPages)
        return fail("a pagedCanvas has pages: a list of at most 1000 lists of infos");
    // Written as a negated range, so a NaN is refused too. With 3 pages, 0 up to but not including
    // 3 passes; with no pages, any pageIndex given is refused.
    if (p.dictionary().contains("pageIndex") && !(p["pageIndex"].isNumber() && p["pageIndex"].doubleValue() >= 0 &&
                                                  p["pageIndex"].doubleValue() < double(p["pages"].array().size())))
        return fail("a pagedCanvas's pageIndex is one of its pages");
    // The conversion drops a fraction, so 2.9 selects page 2, which the check above has kept in
    // range.
    owner.pageIndex = uint64_t(p["pageIndex"].doubleValue());
    for (const OBValue& page : p["pages"].array()) {
        std::vector<Ref<RVDInfo>> infos;
        if (!readInfos(page, child, infos)) return false;
        // The number of pages stored so far is the index of the new one, since the group is built
        // before it is appended.
        owner.pages.push_back(pageGroup(context, infos, owner.size, owner.pages.size()));
    }
    // The control stands alone here, so it gets OBNotFound for both its tag and its index.
    owner.control = HXWPagedCanvasControlLayout::makeWithTag_index(OBNotFound, OBNotFound);
    return true;
}

// A size entry: a number, or "nan" or "inf" for a size that cannot be drawn.
bool sizeEntry(const OBValue& v, double& out) {
    // JSON has no literal for NaN or infinity, so these two come as strings. Numbers pass
    // unchanged, negative ones included.
    if (v.isNumber()) out = v.doubleValue();
    else if (v.isString() && v.string() == "nan") out = std::numeric_limits<double>::quiet_NaN();
    else if (v.isString() && v.string() == "inf") out = std::numeric_limits<double>::infinity();
    else return fail("a scrollableCanvas's size holds numbers, \"nan\" or \"inf\"");
    return true;
}

bool readScrollable(const OBValue& s, const UXRenderInfoReader& child, UXRenderControlOwner& owner) {
    if (!s.isDictionary() || !readInfos(s["infos"], child, owner.scrollInfos)) return fail("a scrollableCanvas has infos");
    // Without a size of its own the canvas is as large as the control, so owner.size must be set
    // before this.
    owner.scrollSize = owner.size;
    if (s.dictionary().contains("size")) {
        const OBValue& size = s["size"];
        double w = 0, h = 0;
        if (!size.isArray() || size.array().size() != 2) return fail("a scrollableCanvas's size is [width, height]");
        if (!sizeEntry(size.array()[0], w) || !sizeEntry(size.array()[1], h)) return false;
        owner.scrollSize = {w, h};
    }
    owner.control = HXWScrollableCanvasControlLayout::makeWithTag_index(OBNotFound, OBNotFound);
    return true;
}

// The test !(pages >= 0) also refuses a NaN, which pages < 0 would let through.
bool readPageControl(const OBValue& c, UXRenderControlOwner& owner) {
    if (!c.isDictionary() || !c["pages"].isNumber() || !(c["pages"].doubleValue() >= 0) || c["pages"].doubleValue() > kMaxPageControlPages)
        return fail("a pageControl has pages: 0 to a million");
    // The count is rounded down before current is checked against it: 2.7 pages become 2, so a
    // current of 1.9 passes and selects page 1, while 2 is refused.
    const double pages = std::floor(c["pages"].doubleValue());
    if (c.dictionary().contains("current") && !(c["current"].isNumber() && c["current"].doubleValue() >= 0 && c["current"].doubleValue() < pages))
        return fail("a pageControl's current is one of its pages");
    Ref<HXWPageControlLayout> dots = HXWPageControlLayout::makeWithTag_index(OBNotFound, OBNotFound);
    dots->setNumberOfPages(uint64_t(pages));
    // With no pages there is no page to select, so the current page is left alone.
    if (pages > 0) dots->setCurrentPage(uint64_t(c["current"].doubleValue()));
    owner.control = dots;
    return true;
}

}  // namespace

// Looks only at whether a key is present. A control with a malformed value is still recognised
// here, and then refused with a message by its read function.
bool isCanvasControlInfo(const OBValue& d) {
    return d.isDictionary() &&
           (d.dictionary().contains("pagedCanvas") || d.dictionary().contains("scrollableCanvas") || d.dictionary().contains("pageControl"));
}

// Sets the result only on success; after a failure the caller's info is unchanged.
bool readCanvasControlInfo(const OBValue& d, RVPObjectContext* context, const UXRenderInfoReader& child, Ref<RVDInfo>& out) {
    registerOnce();
    GFRect frame;
    if (!readFrame(d, frame)) return false;
    Ref<UXRenderControlInfo> info = adopt(new UXRenderControlInfo(context, RVDInfoGeometry::makeWithPosition_size_angle(frame.origin, frame.size)));
    UXRenderControlOwner& owner = *info->owner;
    // Must come before the read functions, which size the pages and the default scroll canvas from
    // it.
    owner.size = frame.size;
    // When a tree gives several of the keys, pagedCanvas wins over scrollableCanvas and that over
    // pageControl; the others are ignored.
    const bool read = d.dictionary().contains("pagedCanvas")        ? readPaged(d["pagedCanvas"], context, child, owner)
                      : d.dictionary().contains("scrollableCanvas") ? readScrollable(d["scrollableCanvas"], child, owner)
                                                                    : readPageControl(d["pageControl"], owner);
    if (!read) return false;
    // Made after the control has been read, so the owner can already name its child. The container
    // is handed a plain pointer to the owner, which the info's own reference keeps alive.
    info->container = adopt(new UXRenderControlContainer(context, info->owner.get()));
    info->addChildInfo(info->container);
    out = info;
    return true;
}
