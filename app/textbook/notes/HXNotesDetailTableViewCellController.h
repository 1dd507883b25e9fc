/*
 * Declares the owner of a row's interface and the tags by which other code finds the row's views.
 * A caller makes the controller with its sizing delegate, instantiates the interface with it as
 * owner so that the setters receive the views, and then populates it. After that the row view's
 * frame carries the finished height.
 */
#pragma once
// Lays out one notes row from its interface file: the drawn passage with its colour bar, the note, the date
// and the page-number button back into the book. Metrics come from the sizing delegate. Main thread.

#include "HXNotesDetailSizingDelegate.h"

#include "app/textbook/annotations/HXCachedAnnotation.h"
#include "platform/ui/UXViewController.h"

#include <optional>
#include <string>

class HXNotesDetailTableViewCellHighlightView;
class OBRegistry;
class RVWButton;
class UXImageView;
class UXLabel;
class UXLayer;

// The key under which the row's builder is registered and by which a nib is asked for; both sides
// should use this constant.
inline constexpr std::string_view HXNotesDetailTableViewCellControllerInterface = "HXNotesDetailTableViewCellController";

class HXNotesDetailTableViewCellController : public UXViewController {
public:
    // Given to the views while populating, not by the interface builder. HighlightViewTag has the
    // same value as the cell's kHighlightViewTag, so change the two together. An orphan's page
    // button does not get PageNumberTag.
    enum Tag : int64_t { DividerTag = 3, HighlightViewTag = 4, PageNumberTag = 5, NoteLabelTag = 6, DateLabelTag = 7, RowViewTag = 9 };

    // "initWithSizingDelegate:": the delegate is not owned.
    static Ref<HXNotesDetailTableViewCellController> makeWithSizingDelegate(OBObject* sizingDelegate);

    // Does nothing until the highlight view is connected and while the sizing delegate is gone. A
    // null annotation is accepted: it gives no note, an empty date and a disabled page button.
    void populateWithAnnotation_cellWidth_highlightLayer_highlightTextFrame_editingHighlightLayer_pageNumberString_topAdjustment_showDivider(
        HXCachedAnnotation* annotation, GFFloat cellWidth, UXLayer* highlight, GFRect highlightTextFrame, UXLayer* editingHighlight,
        std::optional<std::string> pageNumber, GFFloat topAdjustment, bool showDivider);

    UXLabel* noteLabel() const noexcept { return mNoteLabel.get(); }
    void setNoteLabel(UXLabel* label);
    // Kept as the caller passed it; no layout here depends on it.
    GFRect highlightTextFrame() const noexcept { return mHighlightTextFrame; }
    UXLabel* dateLabel() const noexcept { return mDateLabel.get(); }
    void setDateLabel(UXLabel* label);
    UXImageView* divider() const noexcept { return mDivider.get(); }
    void setDivider(UXImageView* divider);
    RVWButton* returnToBook() const noexcept { return mReturnToBook.get(); }
    void setReturnToBook(RVWButton* button);
    HXCachedAnnotation* annotation() const noexcept { return mAnnotation.get(); }
    UXView* highlightColorBar() const noexcept { return _highlightColorBar.get(); }
    void setHighlightColorBar(UXView* bar);
    HXNotesDetailTableViewCellHighlightView* highlightView() const noexcept { return _highlightView.get(); }
    void setHighlightView(HXNotesDetailTableViewCellHighlightView* view);

    // The shared formatter of the rows' dates.
    static std::string dateString(OBDate date);

    static void obRegister(OBRegistry&);

protected:
    friend class UXViewController;
    HXNotesDetailTableViewCellController() = default;

private:
    void impl_populate(HXCachedAnnotation* annotation, GFFloat cellWidth, UXLayer* highlight, GFRect highlightTextFrame,
                       UXLayer* editingHighlight, std::optional<std::string> pageNumber, GFFloat topAdjustment, bool showDivider);
    HXNotesDetailSizingDelegate* sizing() const;
    // Takes the passage's bottom as "below" and hands it back unchanged when there is no note to
    // show.
    GFFloat layoutNoteLabel(GFFloat width, GFFloat below);
    void layoutColorBar(GFFloat highlightBottom);
    void layoutPageButton(const std::optional<std::string>& pageNumber);
    void layoutDivider(bool shown);

    Ref<UXLabel> mNoteLabel;
    GFRect mHighlightTextFrame{};
    Ref<UXLabel> mDateLabel;
    Ref<UXImageView> mDivider;
    Ref<RVWButton> mReturnToBook;
    // Null until the first populate, and after one with a null annotation.
    Ref<HXCachedAnnotation> mAnnotation;
    Weak<OBObject> mSizingDelegate;
    Ref<UXView> _highlightColorBar;
    Ref<HXNotesDetailTableViewCellHighlightView> _highlightView;
};
