#pragma once
// The notes screen's base: owns the chapter sidebar, the notes table and the section providers that feed
// them ("All Chapters", one per navigation unit, the notes of earlier versions), keeps them current with the
// search text, counts the notes, and deletes, shares and e-mails the selected ones. Layout, bars and the way
// back into the book are the subclass's. Main thread.

#include "HXNotesDetailTableViewControllerDelegate.h"
#include "HXNotesSidebarDelegate.h"

#include "app/mediacore/controllers/VXViewController.h"
#include "app/reader/sharing/VXActivityController.h"
#include "platform/ui/UXMailComposeViewController.h"
#include "platform/ui/UXSearchBar.h"

#include <functional>
#include <optional>
#include <vector>

class HXAnnotationController;
class HXDocumentRoot;
class HXNavigationUnit;
class HXNotesDetailTableViewController;
class HXNotesSidebarViewController;
class HXNotesViewSectionProvider;
class OBIndexPath;
class OBNotification;
class OBRegistry;
class UXPopoverPresentationController;
class UXTraitCollection;

class HXNotesViewController : public VXViewController,
                              public HXNotesSidebarDelegate,
                              public UXSearchBarDelegate,
                              public HXNotesDetailTableViewControllerDelegate,
                              public UXMailComposeViewControllerDelegate {
public:
    using Block = std::function<void()>;
    using List = std::vector<Ref<HXCachedAnnotation>>;
    // The mail composer's source accounts for a managed book.
    static constexpr int64_t kManagedSourceAccountManagement = 2;
    static constexpr uint64_t kNoProvider = uint64_t(std::numeric_limits<int64_t>::max());

    // "newNotesViewController": the concrete notes screen.
    static Ref<HXNotesViewController> newNotesViewController();

    HXNotesDetailTableViewController* notesDetailViewController() const noexcept { return _notesDetailViewController.get(); }
    void setNotesDetailViewController(HXNotesDetailTableViewController* controller);
    HXNotesSidebarViewController* notesSidebarViewController() const noexcept { return _notesSidebarViewController.get(); }
    const std::vector<Ref<OBObject>>& sectionProviders() const noexcept { return _sectionProviders; }
    HXNotesViewSectionProvider* providerAt(uint64_t index) const;
    // The sidebar's choice; none for the not-found index.
    uint64_t selectedProviderIndex() const;
    HXNotesViewSectionProvider* selectedProvider() const;
    HXAnnotationController* annotationController();
    OBObject* bookViewController() const { return _bookViewController.lock().get(); }
    void setBookViewController(OBObject* bookViewController);
    UXViewController* originalViewController() const { return _originalViewController.lock().get(); }
    void setOriginalViewController(UXViewController* controller) { _originalViewController = Weak<UXViewController>(controller); }
    bool shouldDismissAfterRotate() const noexcept { return _shouldDismissAfterRotate; }
    void setShouldDismissAfterRotate(bool on) { _shouldDismissAfterRotate = on; }
    bool notesExist() const noexcept { return _notesExist; }
    // The object answering the sizing protocols: none in the base.
    virtual OBObject* sizingDelegate() { return nullptr; }
    HXDocumentRoot* documentRoot() const;

    void updateWithNavigationUnit(HXNavigationUnit* unit);
    void updateSectionProviders();
    virtual void sectionProvidersDidChange() {}
    void noteWasDeleted();
    uint64_t numberOfNotes() const;
    std::string searchText() const;
    void searchTextDidChange() { updateSectionProviders(); }
    void handleDelete(OBObject* sender);
    // Shares the selected notes with the book view's item provider, in a popover from the sender.
    void handleAction(OBObject* sender);
    void dismissActivityController(bool animated);
    // Mails the selected notes (else those already chosen) with the book view's mail document.
    void handleEmail(OBObject* sender);
    // The table's notes at those rows, optionally re-made with their chapter title and page.
    List annotationsForIndexPaths_updateChapterTitle(const std::vector<Ref<OBIndexPath>>& paths, bool updateChapterTitle);
    // The e-mail's subject for the selected provider.
    std::string emailSubject() const;
    VXActivityController* activityController() const noexcept { return _activityController.get(); }
    UXMailComposeViewController* mailComposeViewController() const noexcept { return _mailComposeViewController.get(); }
    const std::optional<List>& selectedAnnotations() const noexcept { return _selectedAnnotations; }
    void mailComposeController_didFinishWithResult_error(UXMailComposeViewController* composer, int64_t result, OBError* error) override;
    // Deletes the selected notes, then leaves editing.
    void deleteSelectedNotes();
    void cleanup();

    // The sidebar's search bar height for those traits (the book view's when none).
    GFFloat searchBarHeightForTraits(UXTraitCollection* traits) const;
    void positionSearchBarForTraits(UXTraitCollection* traits);
    // "_preferredWhitePointAdaptivityStyle": the style the visible view controllers of the window's root name; 0 for none.
    int64_t _preferredWhitePointAdaptivityStyle() const;
    // The four keyboard notifications, observed while the screen shows; nothing in the base.
    virtual void keyboardDidHide(OBNotification*) {}
    virtual void keyboardDidShow(OBNotification*) {}
    virtual void keyboardWillHide(OBNotification*) {}
    virtual void keyboardWillShow(OBNotification*) {}

    // The subclass's.
    virtual void endEditingDidDelete(bool didDelete);
    virtual void finishedDismissing();
    virtual void showWithPrepare_duration_completion(Block prepare, double duration, Block completion);
    virtual void hideWithPrepare_duration_completion(Block prepare, double duration, Block completion);
    virtual void showForExitStudyModeWithPrepare_duration_completion(Block prepare, double duration, Block completion);
    virtual void hideForEnterStudyModeWithPrepare_duration_completion(Block prepare, double duration, Block completion);

    // Search bar delegate: every change of the text refreshes the notes.
    void searchBarTextDidBeginEditing(UXSearchBar* bar) override { bar->setShowsCancelButton_animated(true, true); }
    void searchBarTextDidEndEditing(UXSearchBar* bar) override { bar->setShowsCancelButton_animated(false, true); }
    void searchBar_textDidChange(UXSearchBar*, const std::string&) override { searchTextDidChange(); }
    void searchBarSearchButtonClicked(UXSearchBar* bar) override { bar->resignFirstResponder(); }
    void searchBarCancelButtonClicked(UXSearchBar* bar) override;

    // Sidebar delegate.
    void sidebarContentViewController_willSelectSectionProvider(HXNotesSidebarViewController*, HXNotesViewSectionProvider*) override {}
    void sidebarContentViewController_setNavBarVisibleState(HXNotesSidebarViewController*, bool) override {}
    bool isCollapsedForSidebarContentViewController(HXNotesSidebarViewController*) override { return false; }
    Ref<UXViewController> sidebarContentViewController_viewControllerForSectionProvider(HXNotesSidebarViewController*,
                                                                                       HXNotesViewSectionProvider*) override {
        return nullptr;
    }
    // Table delegate.
    Ref<UXViewController> tableViewController_previewViewControllerForNote(HXNotesDetailTableViewController*, HXCachedAnnotation*) override {
        return nullptr;
    }
    void tableViewController_didSelectNote(HXNotesDetailTableViewController*, HXCachedAnnotation*) override {}
    void tableViewControllerDidChangeSelection(HXNotesDetailTableViewController*) override {}
    void tableViewControllerDidDeleteNote(HXNotesDetailTableViewController*) override { noteWasDeleted(); }
    void tableViewController_navigateToNote(HXNotesDetailTableViewController*, HXCachedAnnotation*) override {}
    void tableViewController_searchBookForText(HXNotesDetailTableViewController*, const std::string&) override {}
    void tableViewController_didLoadContentNode(HXNotesDetailTableViewController*, HXModelContentNode*) override {}
    void tableViewController_renderingInProgress(HXNotesDetailTableViewController*, bool) override {}

    static void obRegister(OBRegistry&);
    ~HXNotesViewController() override;

protected:
    friend class UXViewController;
    HXNotesViewController() = default;
    void impl_initWithNibName_bundle(std::string nibName, OBBundle* bundle);
    void impl_viewDidLoad();
    void impl_viewWillAppear(bool animated);
    void impl_viewWillDisappear(bool animated);
    void impl_traitCollectionDidChange(UXTraitCollection* previous);

private:
    void impl_handleAction(OBObject*);
    List annotationsForSearch(const std::string& text, int which);
    void setUpChildControllers();
    void observeKeyboard(bool on);
    // The selected provider's place in the list: the first chapter is 1.
    uint64_t chapterNumber() const;
    bool isManagedBook() const;
    void showAlert(const std::string& title, const std::string& message, const std::string& button);
    void closeShareSheetThen(bool animated, Block then);
    void shareSelectedNotes(OBObject* sender);
    void anchorPopover(UXPopoverPresentationController* popover, OBObject* sender);
    void confirmDeletingSelectedNotes();
    void finishEmail();

    bool _shouldDismissAfterRotate = false;
    bool _notesExist = false;
    Weak<HXAnnotationController> _annotationController;
    Ref<HXNotesSidebarViewController> _notesSidebarViewController;
    Ref<HXNotesDetailTableViewController> _notesDetailViewController;
    Weak<OBObject> _bookViewController;
    Weak<UXViewController> _originalViewController;
    std::vector<Ref<OBObject>> _sectionProviders;
    Ref<UXMailComposeViewController> _mailComposeViewController;
    // None while no e-mail is being made.
    std::optional<List> _selectedAnnotations;
    Ref<VXActivityController> _activityController;
};
