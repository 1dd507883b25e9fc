#pragma once
// The dictionary screen for one term: the definitions the device's installed
// dictionaries give for it (compared without regard to case), one row each with
// the dictionary's name and the first lines of the definition; a tap on a row
// opens the definition whole. Inside: a navigation controller ("_baseNavController",
// Done on the right dismisses) over the list ("_multiDefViewController", a
// "_UXRemoteDictionaryViewController" whose cells this controller makes), or,
// when no dictionary has the term, over a "_UXNoDefinitionViewController".
// Colours come from the class hooks `_foregroundColor`, `_backgroundColor` and
// `_diddlyDoViewLineColor` (the separators), which a category may replace.

#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXTableViewController.h"

#include "platform/ui/UXDictionaryDefinition.h"

#include <string>
#include <vector>

class UXColor;

class UXReferenceLibraryViewController : public UXViewController, public UXTableViewDataSource, public UXTableViewDelegate {
public:
    // Null for an empty term.
    static Ref<UXReferenceLibraryViewController> initWithTerm(std::string term);
    // Sent through the runtime, so a category's answer reaches C++ callers.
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
    // The page shown in place of the list when no dictionary has the term; null otherwise.
    UXViewController* noDefinitionController() const noexcept { return _noDefViewController.get(); }
    // Row heights of the list: a dictionary's name and the first lines of its definition.
    static constexpr GFFloat definitionRowHeight = 88;

    int64_t tableView_numberOfRowsInSection(UXTableView*, int64_t) override;
    Ref<UXTableViewCell> tableView_cellForRowAtIndexPath(UXTableView* table, OBIndexPath* path) override;
    void done(OBObject* sender);
    // Opens the definition of the row whole, above the list (a row out of range opens nothing).
    void showDefinitionAtIndex(int64_t row);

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
    static bool impl_dictionaryHasDefinitionForTerm(std::string term);
    static Ref<UXColor> impl_foreground();
    static Ref<UXColor> impl_background();
    static Ref<UXColor> impl_lineColor();

    std::string _term;
    std::vector<UXDictionaryDefinition> _definitions;
    Ref<UXNavigationController> _baseNavController;
    Ref<UXTableViewController> _multiDefViewController;
    Ref<UXViewController> _noDefViewController;
};
