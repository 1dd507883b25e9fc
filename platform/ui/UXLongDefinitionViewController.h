#pragma once
// The dictionary screen's page for one definition ("_UXLongDefinitionViewController"):
// the dictionary's name as its title and the whole definition in a read-only text
// view ("_definitionTextView") that scrolls.

#include "platform/ui/UXDictionaryDefinition.h"
#include "platform/ui/UXViewController.h"

class UXColor;
class UXTextView;

class UXLongDefinitionViewController : public UXViewController {
public:
    static Ref<UXLongDefinitionViewController> initWithDefinition(UXDictionaryDefinition definition);

    const UXDictionaryDefinition& definition() const noexcept { return _definition; }
    // Null until the view loads.
    UXTextView* definitionTextView() const noexcept { return _definitionTextView.get(); }
    // Kept for a view loaded later.
    void setColors(Ref<UXColor> foreground, Ref<UXColor> background);

    static void obRegister(OBRegistry&);

protected:
    UXLongDefinitionViewController() = default;
    friend class UXViewController;

private:
    void impl_viewDidLoad();
    void applyColors();

    UXDictionaryDefinition _definition;
    Ref<UXColor> _foreground, _background;
    Ref<UXTextView> _definitionTextView;
};
