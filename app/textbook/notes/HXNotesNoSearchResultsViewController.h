#pragma once
// The panel over the notes table when it has nothing to show: the no-results face (a chapter without notes,
// or a search that found nothing, with the count in the whole book and a glossary hint) or the first-launch
// face (how notes are made, in three steps, under a large note icon when the panel is tall enough). The notes
// screen shows exactly one face. The faces and the steps size themselves from their parts and the panel's
// named spacings. Main thread.

#include "HXNotesConstraintTable.h"
#include "HXNotesNoSearchResultContainerView.h"
#include "HXNotesNoSearchResultsContainerSizeProvider.h"

#include "platform/ui/UXViewController.h"

#include <string_view>

class OBRegistry;
class UXImageView;
class UXLabel;

class HXNotesNoSearchResultsViewController : public UXViewController, public HXNotesNoSearchResultsContainerSizeProvider {
public:
    enum MessageType : int32_t { SearchFoundNothing = 0, ChapterHasNoNotes = 1 };
    enum FooterType : int32_t { GlossaryHint = 0, NoFooter = 1 };
    // The note icon shows on a panel taller than this.
    static constexpr GFFloat kNoteIconMinimumPanelHeight = 524;
    static constexpr GFFloat kHeaderSpaceBelowNoteIcon = 158;
    // Tags of the parts whose heights make a container's.
    static constexpr int64_t kNoteIconTag = 1, kFirstSizedTag = 3, kLastSizedTag = 9;

    static Ref<HXNotesNoSearchResultsViewController> make();
    ~HXNotesNoSearchResultsViewController() override;

    HXNotesNoSearchResultContainerView* noResultsView();
    HXNotesNoSearchResultContainerView* firstLaunchView();
    HXNotesNoSearchResultContainerView* instructionsView() const noexcept { return _instructionsView.get(); }
    UXLabel* noResultsViewHeader() const noexcept { return _noResultsViewHeader.get(); }
    UXLabel* percentFoundLabel() const noexcept { return _percentFoundLabel.get(); }
    UXLabel* footerLabel() const noexcept { return _footerLabel.get(); }
    UXLabel* firstLaunchViewHeader() const noexcept { return _firstLaunchViewHeader.get(); }
    UXLabel* stepOneLabel() const noexcept { return _stepOneLabel.get(); }
    UXLabel* stepTwoLabel() const noexcept { return _stepTwoLabel.get(); }
    UXLabel* stepThreeLabel() const noexcept { return _stepThreeLabel.get(); }
    UXImageView* noteIcon() const noexcept { return _noteIcon.get(); }
    UXImageView* inlineNoteIcon() const noexcept { return _inlineNoteIcon.get(); }
    GFFloat instructionsViewWidth() const noexcept { return _instructionsViewWidth; }

    uint64_t chapterIndex() const noexcept { return _chapterIndex; }
    void setChapterIndex(uint64_t index);
    uint64_t results() const noexcept { return _results; }
    void setResults(uint64_t results);
    int32_t footerType() const noexcept { return _footerType; }
    void setFooterType(int32_t type);
    int32_t messageType() const noexcept { return _messageType; }
    void setMessageType(int32_t type);

    GFSize sizeForContainerView(HXNotesNoSearchResultContainerView* container) override;

    bool p_shouldShowNoteIcon();
    void p_updateNoteIconVisibility();
    void p_prepForFirstLaunchViewLayout();
    // The named spacings, looked up from a view and then its ancestors; a missing one is reported (0 when read).
    void p_setConstant_forConstraintWithIdentifier_inView(GFFloat constant, std::string_view identifier, UXView* view);
    GFFloat p_constantForConstraintWithIdentifier_inView(std::string_view identifier, UXView* view);
    HXNotesConstraintTable& constraints() noexcept { return _constraints; }

    static void obRegister(OBRegistry&);

protected:
    friend class UXViewController;
    HXNotesNoSearchResultsViewController() = default;
    void impl_loadView();
    void impl_viewDidLoad();
    void impl_viewWillLayoutSubviews();

private:
    void makeNoResultsView();
    void makeFirstLaunchView();
    void addConstraints();
    void releaseOutlets();
    GFFloat sizedSubviewsHeight(UXView* container);
    void layOutNoResultsView(GFFloat width);
    void layOutFirstLaunchView(GFFloat width);
    void layOutInstructions();
    void placeFace(UXView* face, GFSize panel);

    Ref<HXNotesNoSearchResultContainerView> _noResultsView;
    Ref<UXLabel> _noResultsViewHeader;
    Ref<UXLabel> _percentFoundLabel;
    Ref<HXNotesNoSearchResultContainerView> _firstLaunchView;
    Ref<HXNotesNoSearchResultContainerView> _instructionsView;
    Ref<UXLabel> _firstLaunchViewHeader;
    Ref<UXLabel> _stepOneLabel;
    Ref<UXLabel> _stepTwoLabel;
    Ref<UXLabel> _stepThreeLabel;
    Ref<UXImageView> _noteIcon;
    Ref<UXImageView> _inlineNoteIcon;
    Ref<UXLabel> _footerLabel;
    uint64_t _chapterIndex = 0;
    uint64_t _results = 0;
    int32_t _footerType = GlossaryHint;
    int32_t _messageType = SearchFoundNothing;
    GFFloat _instructionsViewWidth = 0;
    HXNotesConstraintTable _constraints;
};
