#pragma once
// A text box: a shape holding a text storage laid out inside it. The storage's
// owning attachment is weak, so the shape keeps the storage. In-book search
// looks through its whole text.

#include "platform/frameworks/rvreading/infos/RVDShapeInfo.h"

#include "platform/frameworks/rvreading/storage/RVKSearchable.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"

class RVSTheme;

class RVWPShapeInfo : public RVDShapeInfo, public RVKSearchable {
public:
    // "initWithContext:geometry:style:wpStorage:": a rectangle of the geometry's size.
    static Ref<RVWPShapeInfo> makeWithContext_geometry_style_wpStorage(RVPObjectContext* context,
                                                                      Ref<RVDInfoGeometry> geometry,
                                                                      Ref<RVDShapeStyle> style,
                                                                      Ref<RVWPStorage> storage);

    RVWPStorage* containedStorage() const noexcept { return _storage.get(); }  // "containedStorage"
    // "setContainedStorage:": a text box that an outline read first receives its text.
    void setContainedStorage(Ref<RVWPStorage> storage) { _storage = std::move(storage); }
    // A text box, not a shape that happens to hold text: its style is a text box's.
    bool isTextBox() const;  // "isTextBox"
    // Placeholder text shown until the reader types (never in a book).
    bool displaysInstructionalText() const noexcept { return _instructional; }  // "displaysInstructionalText"
    void setDisplaysInstructionalText(bool on) { _instructional = on; }
    // Whether the last line that fits ends with an ellipsis when the text goes on.
    bool allowsLastLineTruncation() const noexcept { return _truncates; }
    void setAllowsLastLineTruncation(bool on) { _truncates = on; }
    // The line hints its text is laid out by (a line-hint collection of the text layout), or none.
    Ref<OBObject> lineHints() const { return _lineHints; }  // "lineHints"
    void setLineHints(Ref<OBObject> hints) { _lineHints = std::move(hints); }

    // A theme's shape style presets (RVSShapeStylePresetKind), the six fills a shape picker offers,
    // added in order; the alternate set (any alternate but 0) is the darker one. Sent through the
    // runtime ("p_bootstrapShapePresetsInTheme:alternate:", a class operation), so additions to it run.
    static void bootstrapShapePresetsInTheme_alternate(RVSTheme* theme, int64_t alternate);
    static constexpr size_t kShapePresetCount = 6;

    // RVKSearchable: the contained storage from its start to its end.
    Ref<RVWPSearch> searchForString_options_onHit(std::string_view needle, uint64_t options,
                                                  RVWPSearch::HitBlock onHit) override;
    void continueSearch(RVWPSearch* search) override { RVKSearchable::continueSearch(search); }

    static void obRegister(OBRegistry&);

protected:
    RVWPShapeInfo(RVPObjectContext* context, Ref<RVDInfoGeometry> geometry, Ref<RVDShapeStyle> style,
                  Ref<RVWPStorage> storage);

private:
    static void impl_bootstrapShapePresetsInTheme_alternate(OBObject* theme, int64_t alternate);
    OBClass* impl_layoutClass() { return classNamed("RVWPShapeLayout"); }
    OBClass* impl_repClass() { return classNamed("RVWPShapeRep"); }

    Ref<RVWPStorage> _storage;
    Ref<OBObject> _lineHints;
    bool _instructional = false;
    bool _truncates = false;
};
