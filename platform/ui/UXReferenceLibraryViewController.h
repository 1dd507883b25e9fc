#pragma once
// The dictionary screen for one term: the definitions the device's installed
// dictionaries give for it (compared without regard to case), one row each with
// the dictionary's name and the definition, or one "No definition found" row.
// Inside: a navigation controller ("_baseNavController", Done on the right
// dismisses) over a table controller ("_multiDefViewController") whose table has
// this controller as its data source and delegate. Colours come from the class
// hooks `_foregroundColor`, `_backgroundColor` and `_diddlyDoViewLineColor`
// (the separators), which a category may replace.

#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXTableViewController.h"

#include <string>
#include <vector>

class UXColor;

struct UXDictionaryDefinition {
    std::string dictionary;
    std::string definition;
};

class UXReferenceLibraryViewController : public UXViewController, public UXTableViewDataSource, public UXTableViewDelegate {
public:
    // Null for an empty term.
    static Ref<UXReferenceLibraryViewController> initWithTerm(std::string term);
    static bool dictionaryHasDefinitionForTerm(const std::string& term);
    // Every installed dictionary's definitions of the term, in the dictionaries' order.
    static std::vector<UXDictionaryDefinition> definitionsForTerm(const std::string& term);

    // Class hooks, sent to the class (a category may replace them): black, white, light grey.
    static Ref<UXColor> _foregroundColor();
    static Ref<UXColor> _backgroundColor();
    static Ref<UXColor> _diddlyDoViewLineColor();

    const std::string& term() const noexcept { return _term; }
    const std::vector<UXDictionaryDefinition>& definitions() const noexcept { return _definitions; }
    UXNavigationController* baseNavigationController() const noexcept { return _baseNavController.get(); }
    UXTableViewController* definitionsController() const noexcept { return _multiDefViewController.get(); }

    int64_t tableView_numberOfRowsInSection(UXTableView*, int64_t) override;
    Ref<UXTableViewCell> tableView_cellForRowAtIndexPath(UXTableView* table, OBIndexPath* path) override;
    void done(OBObject* sender);

    // The dictionaries' download: the catalogue's dictionaries become known to the device and each one
    // not installed starts downloading (in the background, on the dispatch clock). The sender is not read.
    void pushDownloadManager(OBObject* sender);

    static void obRegister(OBRegistry&);

protected:
    UXReferenceLibraryViewController() = default;
    friend class UXViewController;
    // Sets the term and finds its definitions.
    void setUpWithTerm(std::string term);
    // The colours this screen draws in: by default the class hooks.
    virtual Ref<UXColor> foregroundColor() const;
    virtual Ref<UXColor> backgroundColor() const;
    virtual Ref<UXColor> separatorColor() const;
    // Colours the views again (after a change of look).
    void applyColors();

private:
    void impl_loadView();
    static Ref<UXColor> impl_foreground();
    static Ref<UXColor> impl_background();
    static Ref<UXColor> impl_lineColor();

    std::string _term;
    std::vector<UXDictionaryDefinition> _definitions;
    Ref<UXNavigationController> _baseNavController;
    Ref<UXTableViewController> _multiDefViewController;
};
