#pragma once
// The panel over the notes table when it has nothing to show: the no-results face (a chapter without notes,
// or a search that found nothing, with the count in the whole book and a glossary hint) or the first-launch
// face (how notes are made). The notes screen shows exactly one face. Main thread.

#include "platform/ui/UXViewController.h"

class OBRegistry;
class UXLabel;

class HXNotesNoSearchResultsViewController : public UXViewController {
public:
    enum MessageType : int32_t { SearchFoundNothing = 0, ChapterHasNoNotes = 1 };
    enum FooterType : int32_t { GlossaryHint = 0, NoFooter = 1 };

    static Ref<HXNotesNoSearchResultsViewController> make();

    UXView* noResultsView();
    UXView* firstLaunchView();
    UXLabel* noResultsViewHeader() const noexcept { return _noResultsViewHeader.get(); }
    UXLabel* percentFoundLabel() const noexcept { return _percentFoundLabel.get(); }
    UXLabel* footerLabel() const noexcept { return _footerLabel.get(); }
    UXLabel* firstLaunchViewHeader() const noexcept { return _firstLaunchViewHeader.get(); }

    uint64_t chapterIndex() const noexcept { return _chapterIndex; }
    void setChapterIndex(uint64_t index);
    uint64_t results() const noexcept { return _results; }
    void setResults(uint64_t results);
    int32_t footerType() const noexcept { return _footerType; }
    void setFooterType(int32_t type);
    int32_t messageType() const noexcept { return _messageType; }
    void setMessageType(int32_t type);

    static void obRegister(OBRegistry&);

protected:
    friend class UXViewController;
    HXNotesNoSearchResultsViewController() = default;
    void impl_loadView();
    void impl_viewDidLoad();
    void impl_viewWillLayoutSubviews();

private:
    Ref<UXView> _noResultsView;
    Ref<UXLabel> _noResultsViewHeader;
    Ref<UXLabel> _percentFoundLabel;
    Ref<UXLabel> _footerLabel;
    Ref<UXView> _firstLaunchView;
    Ref<UXLabel> _firstLaunchViewHeader;
    std::vector<Ref<UXLabel>> _steps;
    uint64_t _chapterIndex = 0;
    uint64_t _results = 0;
    int32_t _footerType = GlossaryHint;
    int32_t _messageType = SearchFoundNothing;
};
