#pragma once
// The header above the upload list when uploads cannot go on: no internet connection, or the cloud
// storage is full (with a button that leads to the storage upgrade). Built in code in the two forms.

#include "platform/core/OBWeakDelegate.h"
#include "platform/ui/UXView.h"

class UXButton;
class UXLabel;
class UXVisualEffectView;
class VXTheme;

class FLUploadErrorHeaderViewDelegate {
public:
    virtual ~FLUploadErrorHeaderViewDelegate() = default;
    // "uploadErrorHeaderViewUpgradeButtonPressed:" (optional)
    virtual void uploadErrorHeaderViewUpgradeButtonPressed(OBObject* header) = 0;
};

enum FLUploadErrorType : int64_t {
    FLUploadErrorNone = 0,
    FLUploadErrorStorageFull = 1,
    FLUploadErrorNetworkUnreachable = 2,
};

class FLUploadErrorHeaderView : public UXView {
public:
    // The storage-full form has the upgrade button; the network form has none.
    static Ref<FLUploadErrorHeaderView> makeForErrorType(FLUploadErrorType type);
    FLUploadErrorHeaderView() = default;

    void setDelegate(OBObject* delegate) { _delegate.set(delegate); }
    UXButton* upgradeButton() const noexcept { return _upgradeButton.get(); }
    UXLabel* errorLabel() const noexcept { return _errorLabel.get(); }
    UXVisualEffectView* visualEffectView() const noexcept { return _visualEffectView.get(); }
    UXView* underlineView() const noexcept { return _underlineView.get(); }
    // Lays the message out for the width and answers the height it takes (at least the form's own).
    GFFloat layoutForWidth(GFFloat width);
    void applyTheme(VXTheme* theme);
    void upgradeButtonTouched(OBObject* sender);

    static void obRegister(OBRegistry&);

private:
    OBWeakDelegate<FLUploadErrorHeaderViewDelegate> _delegate;
    Ref<UXButton> _upgradeButton;
    Ref<UXLabel> _errorLabel;
    Ref<UXVisualEffectView> _visualEffectView;
    Ref<UXView> _underlineView;
    GFFloat _minimumHeight = 0;
};
