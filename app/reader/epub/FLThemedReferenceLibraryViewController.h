#pragma once
// The dictionary screen for a term in the colours of the reader's page theme (light text on dark for
// night). The dictionary's own colours come from class hooks of the platform screen; the first themed
// dictionary exchanges those hooks, once a process, for ones that answer the current theme's colours
// and fall back to the platform's own whenever no themed dictionary shows.
#include "platform/core/OBWeakDelegate.h"
#include "platform/ui/UXReferenceLibraryViewController.h"

class FLThemedReferenceLibraryViewController;
class VXTheme;

class FLThemedReferenceLibraryViewControllerDelegate {
public:
    virtual ~FLThemedReferenceLibraryViewControllerDelegate() = default;
    virtual void themedReferenceLibraryViewControllerDidDismiss(FLThemedReferenceLibraryViewController*) {}
};

class FLThemedReferenceLibraryViewController : public UXReferenceLibraryViewController {
public:
    // Null for an empty term (and then no theme is current).
    static Ref<FLThemedReferenceLibraryViewController> initWithTerm_theme(std::string term, VXTheme* theme);
    ~FLThemedReferenceLibraryViewController() override;

    // The theme of the dictionary showing, if one is.
    static VXTheme* currentTheme();

    Ref<OBObject> delegate() const { return _delegate.object(); }
    void setDelegate(OBObject* delegate) { _delegate.set(delegate); }

    Ref<UXTableViewCell> tableView_cellForRowAtIndexPath(UXTableView* table, OBIndexPath* path) override;
    void tableView_willDisplayCell_forRowAtIndexPath(UXTableView* table, UXTableViewCell* cell, OBIndexPath* path) override;

    // The exchanged class hooks (category "FLRLSwizzle" of the platform screen).
    static Ref<UXColor> flrl_UXReferenceLibraryViewController_foregroundColor();
    static Ref<UXColor> flrl_UXReferenceLibraryViewController_backgroundColor();
    static Ref<UXColor> flrl_UXReferenceLibraryViewController_diddlyDoViewLineColor();
    // Installs the exchanged hooks; once a process, later calls do nothing. Answers whether they are in.
    static bool flrl_UXReferenceLibraryViewController_swizzle();

    static void obRegister(OBRegistry&);

protected:
    friend class UXViewController;
    FLThemedReferenceLibraryViewController() = default;

private:
    static void setCurrentTheme(VXTheme* theme);
    void impl_viewDidLoad();
    void impl_viewDidDisappear(bool animated);
    void applyTheme();

    OBWeakDelegate<FLThemedReferenceLibraryViewControllerDelegate> _delegate;
};
