/*
 * Puts a movable cell view beside an edit control with a mark image, and a button over the
 * header's width to catch taps. A tap hands the delegate the current selected state, and the
 * delegate answers by calling setSelected. Leaving editing also deselects. Headers are reused, so
 * prepareForReuse has to clear what the last section left behind.
 */
#pragma once
// The header of one notes section: the chapter and section titles over a separator line and, while the table
// edits, a round selection mark that selects or deselects the whole section. Main thread.

#include "HXNotesDetailTableViewHeaderViewDelegate.h"

#include "platform/ui/UXTableViewHeaderFooterView.h"

#include <limits>

class OBRegistry;
class UXButton;
class UXImageView;
class UXLabel;

class HXNotesDetailTableViewHeaderView : public UXTableViewHeaderFooterView {
public:
    // The largest value, rather than 0, because 0 is a valid section index.
    static constexpr uint64_t kNoSection = std::numeric_limits<uint64_t>::max();
    static constexpr double kEditingAnimationDuration = 0.3;

    static Ref<HXNotesDetailTableViewHeaderView> makeWithReuseIdentifier(std::string reuseIdentifier);

    bool editing() const noexcept { return _editing; }
    // This form animates; pass false to setEditing_animated when the new layout must be in place
    // at once.
    void setEditing(bool on) { setEditing_animated(on, true); }
    void setEditing_animated(bool on, bool animated);
    bool selected() const noexcept { return _selected; }
    void setSelected(bool on);
    uint64_t section() const noexcept { return _section; }
    // Stores the number and nothing else; no view changes.
    void setSection(uint64_t section) { _section = section; }
    HXNotesDetailTableViewHeaderViewDelegate* delegate() const;
    // Held weakly, so the header does not keep its delegate alive and whoever sets it must own it.
    void setDelegate(OBObject* delegate) { _delegate = Weak<OBObject>(delegate); }
    UXView* cellView() const noexcept { return _cellView.get(); }
    // The same view as cellView(), so what is added through one name shows up under the other.
    UXView* cellContentView() const noexcept { return _cellView.get(); }
    UXView* editControlView() const noexcept { return _editControlView.get(); }
    UXImageView* editControlImage() const noexcept { return _editControlImage.get(); }
    UXView* separator() const noexcept { return _separator.get(); }
    UXButton* selectionButton() const noexcept { return _selectionButton.get(); }
    UXLabel* chapterLabel() const noexcept { return _chapterLabel.get(); }
    UXLabel* sectionLabel() const noexcept { return _sectionLabel.get(); }
    GFSize editControlImageSize() const noexcept { return _editControlImageSize; }
    void addChapterLabel(UXLabel* label);
    void addSectionLabel(UXLabel* label);
    void headerCellPressed(OBObject* sender);

    static void obRegister(OBRegistry&);

protected:
    // Gives UXView's code access to the protected constructor and the impl_ methods.
    friend class UXView;
    HXNotesDetailTableViewHeaderView() = default;
    void impl_initWithReuseIdentifier(const std::string& reuseIdentifier);
    void impl_prepareForReuse();
    void impl_setFrame(GFRect frame);

private:
    void p_positionViewsForEditing(bool editing);
    // Takes the slot by reference so that one routine can serve either label.
    void replaceLabel(Ref<UXLabel>& held, UXLabel* label);

    bool _editing = false;
    bool _selected = false;
    uint64_t _section = kNoSection;
    Weak<OBObject> _delegate;
    Ref<UXView> _cellView;
    Ref<UXView> _editControlView;
    Ref<UXImageView> _editControlImage;
    Ref<UXView> _separator;
    Ref<UXButton> _selectionButton;
    Ref<UXLabel> _chapterLabel;
    Ref<UXLabel> _sectionLabel;
    GFSize _editControlImageSize{};
};
