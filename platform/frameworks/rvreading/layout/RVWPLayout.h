#pragma once
// Text laid out on the canvas: the storage of its info (a text box's contained
// storage) filled into one target by the text layout manager, around the
// wrappable drawables beside it. The layout is the manager's owner: a change of
// the text invalidates it. Drawables attached inline in the text are its children:
// each measures itself, takes its room in its line and is placed where the line
// puts it.

#include "platform/frameworks/rvreading/layout/RVDLayout.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometryProvider.h"
#include "platform/frameworks/rvreading/textlayout/RVWPBoxTarget.h"
#include "platform/frameworks/rvreading/textlayout/RVWPLayoutManager.h"
#include "platform/frameworks/rvreading/textlayout/RVWPLayoutOwner.h"

#include <memory>
#include <vector>

class RVWPInlineDrawablePlacement;

#include "platform/frameworks/rvreading/textlayout/RVWPColumn.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"

class RVWPLayout : public RVDLayout, public RVWPLayoutOwner, public RVDLayoutGeometryProvider {
public:
    static Ref<RVWPLayout> makeWithInfo(RVDInfo* info);
    // Text of a storage the info holds among others (a table's cell).
    static Ref<RVWPLayout> makeWithInfo_storage(RVDInfo* info, RVWPStorage* storage);
    // A text box's text, laid out by the text layout class its storage names (a kind of this one), else by this.
    static Ref<RVWPLayout> makeForContainedStorageOfInfo(RVDInfo* info);
    ~RVWPLayout() override;

    // Dispatched: the text laid out; a text box's contained storage by default.
    RVWPStorage* storage();  // "storage"
    // Lays the text into the size (the height grows with the text up to the drawing limit when
    // asked) and answers the size taken.
    GFSize layoutTextInSize(GFSize size, bool autosizeHeight);
    // The next layoutTextInSize lays out again (what the text wraps around may have moved).
    void setNeedsTextLayout() { _textChanged = true; }
    // The paragraph and character styles the text is laid out with (an RVWPStyleProvider); none: the storage's.
    void setStyleProvider(OBObject* provider);
    OBObject* styleProvider() const noexcept { return _styleProvider.get(); }
    // At most this many lines, the last one cut with an ellipsis; 0, the default, for no limit.
    void setMaximumLines(uint64_t lines);
    uint64_t maximumLines() const noexcept { return _maximumLines; }
    std::vector<Ref<RVWPColumn>> columns() const;  // "columns"
    OBRange range() const;                         // "range": the laid-out characters

    // The layout owner.
    void layoutManagerNeedsLayout(RVWPLayoutManager* manager) override;
    void layoutManager_didClearDirtyRangeWithDelta_afterCharIndex(RVWPLayoutManager*, int64_t, uint64_t) override {}
    RVWPTextWrap* textWrapper() override;

    // The wrap polygons of the drawables the text keeps clear of, in this layout's space.
    std::vector<Ref<RVDWrapPolygon>> wrapPolygons();
    // RVDLayoutGeometryProvider: an inline drawable where its line placed it; none for others or before.
    Ref<RVDLayoutGeometry> layoutGeometryForLayout(RVDLayout* child) override;

    static void obRegister(OBRegistry&);

protected:
    RVWPLayout();

private:
    RVWPStorage* impl_storage();
    OBClass* impl_repClassOverride();
    Ref<RVDLayoutGeometry> impl_computeLayoutGeometry();
    void layOut(GFSize size, bool autosizeHeight);
    std::vector<Ref<RVDInfo>> impl_childInfosForLayout();
    GFSize impl_maximumFrameSizeForChild(RVDLayout* child);
    void measureInlineDrawables(RVWPStorage* text);

    Ref<RVWPStorage> _storage;  // when given; else the info's
    Ref<RVWPLayoutManager> _manager;
    Ref<RVWPBoxTarget> _target;
    GFSize _laidSize{};
    GFSize _requestedSize{-1, -1};
    bool _requestedAutosize = false;
    bool _textChanged = true;
    std::unique_ptr<RVWPTextWrap> _wrapper;
    std::vector<Ref<RVWPInlineDrawablePlacement>> _inlinePlacements;
    bool _measuring = false;
    Ref<OBObject> _styleProvider;
    uint64_t _maximumLines = 0;
};
