#pragma once
// Shows one text storage as a text canvas of its own that grows to its text and
// cannot be edited. It keeps a copy of the storage, restyled to one font size
// and colour; the original is never changed. After each layout it takes the
// text's height (at most the maximum height) and tells its delegate the new size.

#include "platform/core/OBRange.h"
#include "platform/draw/GFGeometry.h"
#include "platform/ui/UXViewController.h"

#include <cstdint>
#include <string>

class OBRegistry;
class RVDCanvas;
class RVDMutableInfoGeometry;
class RVWPInteractiveCanvasController;
class RVWPShapeInfo;
class RVWPStorage;
class RVWPVynCanvasViewController;
class UXColor;

void rvwRegisterSelfContainedWPProtocols(OBRegistry& r);

class RVWSelfContainedWPViewController : public UXViewController {
public:
    // "initWithStorage:fontSize:textColor:"
    static Ref<RVWSelfContainedWPViewController> makeWithStorage_fontSize_textColor(RVWPStorage* storage, float fontSize,
                                                                                    UXColor* textColor);
    ~RVWSelfContainedWPViewController() override;

    void layoutWithFrame(GFRect frame);          // "layoutWithFrame:"
    void setParagraphAlignment(int64_t alignment);  // "setParagraphAlignment:"
    void overrideFontColorOfSmartFields(UXColor* color);  // "overrideFontColorOfSmartFields:"
    void teardown();

    RVWPInteractiveCanvasController* icc() const noexcept { return _icc.get(); }
    RVWPVynCanvasViewController* cvc() const noexcept { return _cvc.get(); }
    RVDMutableInfoGeometry* editorGeometry() const noexcept { return _editorGeometry.get(); }
    RVWPShapeInfo* shapeInfo() const noexcept { return _shapeInfo.get(); }
    OBObject* delegate() const { return _delegate.lock().get(); }
    void setDelegate(OBObject* delegate) { _delegate = Weak<OBObject>(delegate); }
    RVWPStorage* storage() const noexcept { return _storage.get(); }
    double minimumHeight() const noexcept { return _minimumHeight; }
    void setMinimumHeight(double height) { _minimumHeight = height; }
    double maximumHeight() const noexcept { return _maximumHeight; }  // 0: none
    void setMaximumHeight(double height) { _maximumHeight = height; }
    bool shouldTruncateText() const noexcept { return _shouldTruncateText; }
    void setShouldTruncateText(bool truncate) { _shouldTruncateText = truncate; }

    // Engine delegate answers.
    void interactiveCanvasControllerDidLayout(OBObject* icc);  // "interactiveCanvasControllerDidLayout:"
    void canvasDidLayout(RVDCanvas*);                          // "canvasDidLayout:": the same, as the canvas tells it
    OBObject* documentRoot() const;
    bool yes() const { return true; }
    bool no() const { return false; }
    std::string wpEditorClassOverride() const;
    void editingController_willDeleteCharactersInRange(OBObject*, OBRange) {}

    static void obRegister(OBRegistry&);

private:
    void impl_layoutWithFrame(GFRect frame);
    void impl_interactiveCanvasControllerDidLayout(OBObject* icc);
    RVWSelfContainedWPViewController() = default;
    friend class UXViewController;
    void impl_loadView();
    void restyle(float fontSize, UXColor* textColor);
    void buildInfo(GFSize size);
    void setCanvasSize(GFSize size);
    void invalidateTextSize();

    Ref<RVWPInteractiveCanvasController> _icc;
    Ref<RVWPVynCanvasViewController> _cvc;
    Ref<RVDMutableInfoGeometry> _editorGeometry;
    Weak<OBObject> _delegate;
    Ref<RVWPStorage> _storage;
    Ref<RVWPShapeInfo> _shapeInfo;
    double _mLastLayoutHeight = 0;
    double _mLastLayoutWidth = 0;
    double _minimumHeight = 0;
    double _maximumHeight = 0;
    bool _shouldTruncateText = false;
    bool _tornDown = false;
};
