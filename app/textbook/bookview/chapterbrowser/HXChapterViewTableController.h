#pragma once
// The chapter table: a plain table of one chapter's entries, titled with the
// chapter, in a navigation controller with a Done button, presented over the
// chapter browser. Rows, cells, selection, Done and peeking at an entry are
// answered by its delegate (the chapter view). Main thread only.

#include "app/textbook/bookview/chapterbrowser/HXChapterViewTableControllerDelegate.h"
#include "platform/core/OBIndexPath.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBWeakDelegate.h"
#include "platform/ui/UXTableViewDataSource.h"
#include "platform/ui/UXTableViewDelegate.h"
#include "platform/ui/UXViewControllerPreviewingDelegate.h"

#include <functional>
#include <string>

class OBIndexPath;
class OBRegistry;
class UXNavigationController;
class UXPreviewingContext;
class UXTableView;
class UXTableViewCell;
class UXTableViewController;
class UXViewController;

class HXChapterViewTableController : public OBObject,
                                     public UXTableViewDataSource,
                                     public UXTableViewDelegate,
                                     public UXViewControllerPreviewingDelegate {
public:
    // "initWithChapterTitle:delegate:"
    static Ref<HXChapterViewTableController> makeWithChapterTitle_delegate(const std::string& title, OBObject* delegate);
    ~HXChapterViewTableController() override;

    HXChapterViewTableControllerDelegate* delegate() const { return _delegate.lock().view; }
    void setDelegate(OBObject* delegate) { _delegate.set(delegate); }
    UXNavigationController* navigationController() const noexcept { return _navigationController.get(); }
    UXPreviewingContext* previewingContext() const noexcept { return _previewingContext.get(); }
    // The table of the navigation controller's root.
    UXTableView* tableView() const;

    // "presentOnViewController:animated:completion:": only the completion when already presented.
    void presentOnViewController_animated_completion(UXViewController* presenter, bool animated,
                                                     std::function<void()> completion);
    // "dismissAnimated:completion:": only the completion when not presented.
    void dismissAnimated_completion(bool animated, std::function<void()> completion);
    void p_doneButtonPressed(OBObject* sender);

    // Table data source and delegate.
    int64_t tableView_numberOfRowsInSection(UXTableView* table, int64_t section) override;
    Ref<UXTableViewCell> tableView_cellForRowAtIndexPath(UXTableView* table, OBIndexPath* path) override;
    int64_t numberOfSectionsInTableView(UXTableView*) override { return 1; }
    void tableView_willDisplayCell_forRowAtIndexPath(UXTableView* table, UXTableViewCell* cell, OBIndexPath* path) override;
    void tableView_didSelectRowAtIndexPath(UXTableView* table, OBIndexPath* path) override;

    // Previewing.
    Ref<UXViewController> previewingContext_viewControllerForLocation(UXPreviewingContext* context, GFPoint location) override;
    void previewingContext_commitViewController(UXPreviewingContext* context, UXViewController* preview) override;
    // The row a preview was made for (attached to it); none for a preview it did not make.
    static Ref<OBIndexPath> indexPathOfPreview(UXViewController* preview);

    static void obRegister(OBRegistry&);

private:
    HXChapterViewTableController() = default;
    void setUp(const std::string& title);

    OBWeakDelegate<HXChapterViewTableControllerDelegate> _delegate;
    Ref<UXNavigationController> _navigationController;
    Ref<UXPreviewingContext> _previewingContext;
    Ref<UXTableViewController> _rootController;
};
