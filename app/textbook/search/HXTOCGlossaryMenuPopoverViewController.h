#pragma once
// The small menu a textbook with a glossary shows for its contents button: "Table of Contents" and "Glossary", one
// above the other with a hairline between, 284 points wide whatever the titles. The book's top screen is its
// delegate and presents it as a pop-over from the button.

#include "app/mediacore/controllers/VXViewController.h"
#include "app/textbook/navigation/HXTOCGlossaryMenuPopoverViewControllerDelegate.h"
#include "platform/core/OBWeakDelegate.h"

class BEHairlineDividerView;
class OBRegistry;
class UXButton;

class HXTOCGlossaryMenuPopoverViewController : public VXViewController {
public:
    static constexpr GFFloat kButtonWidth = 284;
    static constexpr GFFloat kButtonHeight = 44;

    // "init": in the kit's gray theme.
    static Ref<HXTOCGlossaryMenuPopoverViewController> make();

    UXButton* TOCButton() const noexcept { return mTOCButton.get(); }
    UXButton* glossaryButton() const noexcept { return mGlossaryButton.get(); }
    // "isPopoverVisible": while it is presented (the book view shows it as a popover from its toolbar).
    bool isPopoverVisible() const { return presentingViewController() != nullptr; }
    BEHairlineDividerView* dividerView() const noexcept { return mDividerView.get(); }
    OBObject* delegate() const { return mDelegate.object().get(); }
    void setDelegate(OBObject* delegate) { mDelegate.set(delegate); }

    void showTOC(OBObject* sender);       // "showTOC:": the jump recorded, then the contents
    void showGlossary(OBObject* sender);  // "showGlossary:"

    static void obRegister(OBRegistry&);

protected:
    friend class UXViewController;
    HXTOCGlossaryMenuPopoverViewController() = default;

private:
    void impl_viewDidLoad();
    void impl_viewWillAppear(bool animated);
    void impl_viewDidLayoutSubviews();
    Ref<UXButton> makeButton(const char* title, const char* action);
    GFFloat hairline() const;

    Ref<UXButton> mTOCButton, mGlossaryButton;
    Ref<BEHairlineDividerView> mDividerView;
    OBWeakDelegate<HXTOCGlossaryMenuPopoverViewControllerDelegate> mDelegate;
};
