#pragma once
// A widget's title, caption and background, with where they go: the layout
// mode (which panels show title and caption), the padding round the content,
// the widget's exterior wrap in body text, and the order that places the
// pieces among the widget's own child infos. It also fills the expanded view's
// top and bottom panels, and gives the texts above and below an inline widget.

#include "app/textbook/widgets/HXWPanelContentProvider.h"

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/frameworks/rvreading/persistence/RVKModel.h"

#include <cstdint>
#include <map>
#include <vector>

class HXWWidgetBackgroundInfo;
class OBRegistry;
class RVDExteriorTextWrap;
class RVDInfo;
class RVWPShapeInfo;
class RVWPStorage;

class HXWWidgetAdornmentInfo : public OBObject, public HXWPanelContentProvider, public RVKModel {
public:
    enum LayoutMode : int64_t { HXWAdornmentTitleTopCaptionBottom = 0, HXWAdornmentBothTop = 1, HXWAdornmentBothBottom = 2 };

    static Ref<HXWWidgetAdornmentInfo> make();
    ~HXWWidgetAdornmentInfo() override;

    RVWPStorage* titleStorage() const;    // "titleStorage"
    RVWPStorage* captionStorage() const;  // "captionStorage"
    bool hasTitle() const { return titleStorage() != nullptr; }      // "hasTitle"
    bool hasCaption() const { return captionStorage() != nullptr; }  // "hasCaption"
    // "interleavedInfosWithInfos:": background, title and caption put among the infos by the
    // insertion order (made the first time: the pieces present, in that order, from 0). A piece whose
    // place is past the list's end at its turn is left out.
    std::vector<Ref<OBObject>> interleavedInfosWithInfos(const std::vector<Ref<OBObject>>& infos);
    // "updateParentInfo:": the widget info becomes the pieces' parent.
    void updateParentInfo(RVDInfo* info);
    // "p_colorForStorage:": the text colour at the first character, the character style's before the
    // paragraph's; null without a storage. A value that is not a colour is reported and returned.
    OBValue p_colorForStorage(RVWPStorage* storage) const;
    OBValue titleColor() const { return p_colorForStorage(titleStorage()); }  // "titleColor"
    // The storages above and below a stacked widget, by layout mode; never nil.
    std::vector<Ref<OBObject>> topPanelInfos() const;     // "topPanelInfos"
    std::vector<Ref<OBObject>> bottomPanelInfos() const;  // "bottomPanelInfos"

    bool panelContentProviderHasContentForPanel(int64_t panel) override;
    std::vector<Ref<OBObject>> panelContentProviderChildInfosForPanel(int64_t panel) override;
    // "childCommandForReplaceAllCommand:": not supported (reported); none.
    OBObject* childCommandForReplaceAllCommand(OBObject* command);
    // The model walk ("childEnumerator"): background, title, caption, the missing ones skipped.
    std::vector<Ref<OBObject>> childModelObjects() const override;

    int64_t layoutMode() const noexcept { return _layoutMode; }
    void setLayoutMode(int64_t mode) { _layoutMode = mode; }
    HXWWidgetBackgroundInfo* background() const noexcept { return _background.get(); }
    void setBackground(Ref<HXWWidgetBackgroundInfo> background);
    RVWPShapeInfo* title() const noexcept { return _title.get(); }
    void setTitle(Ref<RVWPShapeInfo> title);
    RVWPShapeInfo* caption() const noexcept { return _caption.get(); }
    void setCaption(Ref<RVWPShapeInfo> caption);
    // A padding that is not finite (a book's) reads as 0.
    double contentPadding() const noexcept { return _contentPadding; }
    void setContentPadding(double padding);
    RVDExteriorTextWrap* exteriorTextWrap() const noexcept { return _exteriorTextWrap.get(); }
    void setExteriorTextWrap(Ref<RVDExteriorTextWrap> wrap);
    const std::map<int64_t, Ref<RVDInfo>>& insertionOrder() const noexcept { return _insertionOrder; }
    void setInsertionOrder(std::map<int64_t, Ref<RVDInfo>> order);
    bool hasInsertionOrder() const noexcept { return _hasInsertionOrder; }

    static void obRegister(OBRegistry&);

private:
    HXWWidgetAdornmentInfo() = default;
    std::vector<Ref<OBObject>> storages(std::initializer_list<RVWPStorage*> pieces) const;

    int64_t _layoutMode = HXWAdornmentTitleTopCaptionBottom;
    Ref<HXWWidgetBackgroundInfo> _background;
    Ref<RVWPShapeInfo> _title;
    Ref<RVWPShapeInfo> _caption;
    double _contentPadding = 0;
    Ref<RVDExteriorTextWrap> _exteriorTextWrap;
    std::map<int64_t, Ref<RVDInfo>> _insertionOrder;
    bool _hasInsertionOrder = false;
};
