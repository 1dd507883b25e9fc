#pragma once
// One row of the glossary's terms list: the term in a label that draws the words the reader typed in bold,
// indented under the floating letter, and a hairline of its own at the bottom. A selected or highlighted row
// shows a light blue; the hairline hides under a selected row and over one, so none cuts into the selection.

#include "app/textbook/glossary/terms/HXGlossaryTermTableViewCellDelegate.h"
#include "platform/core/OBWeakDelegate.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTableViewCell.h"

class HXLabelWithWordHighlights;
class OBRegistry;

// Where the label and the hairline sit: the label from the indent to the right edge, full height; the hairline
// from its own indent to the right edge, at the bottom.
struct HXGlossaryTermCellLayout {
    GFFloat termIndent = 44;
    GFFloat separatorLeftIndent = 0;
    GFFloat separatorHeight = 1;
};

class HXGlossaryTermTableViewCell : public UXTableViewCell {
public:
    static Ref<HXGlossaryTermTableViewCell> makeWithStyle_reuseIdentifier(UXTableViewCellStyle style, std::string identifier);
    HXGlossaryTermTableViewCell() = default;

    // Made on first use at the cell's size, in the content view.
    HXLabelWithWordHighlights* labelWithHighlights();
    UXView* separatorView();
    void setSeparatorView(UXView* view);
    OBObject* delegate() const { return _delegate.object().get(); }
    void setDelegate(OBObject* delegate) { _delegate.set(delegate); }

    bool isLastEntryAppearance() const noexcept { return mLastEntryAppearance; }
    void setLastEntryAppearance(bool on) { setLastEntryAppearance_animated(on, false); }
    void setLastEntryAppearance_animated(bool on, bool animated);
    bool isFollowingCellSelected() const noexcept { return mFollowingCellSelected; }
    void setFollowingCellSelected(bool on);
    bool isFollowingCellHighlighted() const noexcept { return mFollowingCellHighlighted; }
    void setFollowingCellHighlighted(bool on);
    // What the look shows now.
    bool hasSelectedAppearance() const noexcept { return mSelectedAppearance; }
    bool hasFollowingCellSelectedAppearance() const noexcept { return mFollowingCellSelectedAppearance; }

    const HXGlossaryTermCellLayout& termLayout() const noexcept { return _termLayout; }
    void setTermLayout(const HXGlossaryTermCellLayout& layout);

    void p_setSelectedAppearanceLastEntry_animated(bool lastEntry, bool animated);

    static void obRegister(OBRegistry&);

private:
    void impl_initWithStyle(UXTableViewCellStyle style, const std::string& identifier);
    void impl_layoutSubviews();
    void impl_prepareForReuse();
    void impl_setSelected(bool on, bool animated);
    void impl_setHighlighted(bool on, bool animated);
    GFRect madeFrame() const;

    Ref<HXLabelWithWordHighlights> mLabelWithHighlights;
    bool mSelectedAppearance = false;
    bool mLastEntryAppearance = false;
    bool mFollowingCellSelected = false;
    bool mFollowingCellHighlighted = false;
    bool mFollowingCellSelectedAppearance = false;
    OBWeakDelegate<HXGlossaryTermTableViewCellDelegate> _delegate;
    Ref<UXView> _separatorView;
    HXGlossaryTermCellLayout _termLayout;
};
