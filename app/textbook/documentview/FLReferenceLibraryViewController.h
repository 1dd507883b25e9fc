#pragma once
// The dictionary screen the textbook's canvas shows for a term: the platform's,
// on a white background whatever the reader's theme.

#include "platform/ui/UXReferenceLibraryViewController.h"

class FLReferenceLibraryViewController : public UXReferenceLibraryViewController {
public:
    // "initWithTerm:": null for an empty term.
    static Ref<FLReferenceLibraryViewController> makeWithTerm(std::string term);

    static void obRegister(OBRegistry&);

protected:
    FLReferenceLibraryViewController() = default;
    friend class UXViewController;
    void impl_viewWillAppear(bool animated);
};
