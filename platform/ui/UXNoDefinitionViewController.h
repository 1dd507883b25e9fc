#pragma once
// The dictionary screen's page for a term no installed dictionary defines
// ("_UXNoDefinitionViewController"): the term as its title and a content-unavailable
// view saying "No definition found".

#include "platform/ui/UXViewController.h"

class UXColor;
class UXContentUnavailableView;

class UXNoDefinitionViewController : public UXViewController {
public:
    static Ref<UXNoDefinitionViewController> initWithTerm(std::string term);

    // Null until the view loads.
    UXContentUnavailableView* contentUnavailableView() const noexcept { return _unavailable.get(); }
    // Kept for a view loaded later.
    void setColors(Ref<UXColor> foreground, Ref<UXColor> background);

    static void obRegister(OBRegistry&);

protected:
    UXNoDefinitionViewController() = default;
    friend class UXViewController;

private:
    void impl_viewDidLoad();
    void applyColors();

    Ref<UXColor> _foreground, _background;
    Ref<UXContentUnavailableView> _unavailable;
};
