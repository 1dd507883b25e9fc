#pragma once
// The study options as the study screen shows them from its gear button, inside a navigation controller:
// Highlights and Notes and Glossary Terms with their check boxes, Shuffle with its switch. The detail button
// of the first row pushes the list of highlight styles. Main thread only.

#include "platform/core/OBWeakDelegate.h"
#include "platform/ui/UXNavigationControllerDelegate.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXViewController.h"

#include "HXStudyOptionsDelegate.h"

class HXStudyOptions;
class OBRegistry;
class UXSwitch;

class HXStudyOptionsPopoverController : public UXViewController,
                                        public UXTableViewDataSource,
                                        public UXTableViewDelegate,
                                        public UXNavigationControllerDelegate {
public:
    static constexpr GFSize kContentSize{320, 146};
    static constexpr GFSize kHighlightListContentSize{320, 294};
    static constexpr GFFloat kRowHeight = 42;
    static constexpr const char* kNibName = "HXVynStudyOptions";

    // "initWithOptions:": null (reported) without options.
    static Ref<HXStudyOptionsPopoverController> makeWithOptions(HXStudyOptions* options);
    ~HXStudyOptionsPopoverController() override;

    HXStudyOptions* options() const noexcept { return _options.get(); }
    UXTableView* tableView() const noexcept { return _tableView.get(); }
    void setTableView(UXTableView* table);
    Ref<OBObject> delegate() const { return _delegate.object(); }
    void setDelegate(OBObject* delegate) { _delegate.set(delegate); }

    void shuffleSwitchChanged(UXSwitch* sender);
    void doneButtonPressed(OBObject* sender);

    // --- Table ---------------------------------------------------------------------------------------------
    int64_t numberOfSectionsInTableView(UXTableView*) override { return 2; }
    int64_t tableView_numberOfRowsInSection(UXTableView*, int64_t section) override { return section == 0 ? 2 : 1; }
    Ref<UXTableViewCell> tableView_cellForRowAtIndexPath(UXTableView* table, OBIndexPath* indexPath) override;
    GFFloat tableView_heightForHeaderInSection(UXTableView*, int64_t section) override;
    Ref<UXView> tableView_viewForHeaderInSection(UXTableView* table, int64_t section) override;
    bool tableView_shouldHighlightRowAtIndexPath(UXTableView*, OBIndexPath* indexPath) override;
    Ref<OBIndexPath> tableView_willSelectRowAtIndexPath(UXTableView* table, OBIndexPath* indexPath) override;
    void tableView_didSelectRowAtIndexPath(UXTableView* table, OBIndexPath* indexPath) override;
    void tableView_accessoryButtonTappedForRowWithIndexPath(UXTableView* table, OBIndexPath* indexPath) override;
    void navigationController_didShowViewController_animated(UXNavigationController* nav, UXViewController* shown, bool animated) override;

    static void obRegister(OBRegistry&);

protected:
    friend class UXViewController;
    HXStudyOptionsPopoverController() = default;
    void impl_viewDidLoad();

private:
    // The navigation controller the popover is presented in: the presenter's presented controller.
    UXViewController* presentedContainer();

    Ref<HXStudyOptions> _options;
    Ref<UXTableView> _tableView;
    OBWeakDelegate<HXStudyOptionsDelegate> _delegate;
};
