#pragma once
// The highlight styles the study deck shows, pushed from the study options: "All Highlights and Notes", then
// one row per style with its colour sample and a check mark while shown. The check marks follow the options
// while the list is on screen. Main thread only.

#include "HXStudyOptionsObserver.h"

#include "platform/ui/UXTableViewController.h"

class HXStudyOptions;
class OBRegistry;
class UXImage;

class HXHighlightTableViewController : public UXTableViewController, public HXStudyOptionsObserver {
public:
    static constexpr GFFloat kRowHeight = 42;
    static constexpr GFFloat kIndentation = 53;
    static constexpr GFFloat kSampleSide = 22;

    // "initWithOptions:": null (reported) without options.
    static Ref<HXHighlightTableViewController> makeWithOptions(HXStudyOptions* options);

    HXStudyOptions* options() const noexcept { return _options.get(); }
    // The colour sample of a style's row.
    static Ref<UXImage> sampleImageForStyle(int32_t style);

    int64_t tableView_numberOfRowsInSection(UXTableView*, int64_t) override { return 7; }
    Ref<UXTableViewCell> tableView_cellForRowAtIndexPath(UXTableView* table, OBIndexPath* indexPath) override;
    Ref<OBIndexPath> tableView_willSelectRowAtIndexPath(UXTableView* table, OBIndexPath* indexPath) override;
    void tableView_didSelectRowAtIndexPath(UXTableView* table, OBIndexPath* indexPath) override;

    void studyOptionsWillChangeShuffle(HXStudyOptions*) override {}
    void studyOptionsDidChangeShuffle(HXStudyOptions*) override {}
    void studyOptionsWillChangeFilterOptions(HXStudyOptions*) override {}
    void studyOptionsDidChangeFilterOptions(HXStudyOptions* options) override;

    static void obRegister(OBRegistry&);

protected:
    friend class UXViewController;
    HXHighlightTableViewController() = default;
    void impl_viewDidLoad();
    void impl_viewWillAppear(bool animated);
    void impl_viewDidDisappear(bool animated);

private:
    // Row 0 from all the styles, rows 1 to 6 from their own.
    bool rowIsChecked(int64_t row) const;

    Ref<HXStudyOptions> _options;
};
