#pragma once
// A resource of the book shown over the reader: a web page, an image. It has
// a toolbar that fades in and out, and closes itself whichever way it was
// presented. Subclasses make the content view.

#include "app/reader/bookmodel/FLLocation.h"
#include "app/reader/shell/base/FLViewController.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBValue.h"
#include "platform/ui/UXView.h"



class FLPreviewController : public FLViewController {
public:
    static constexpr double kToolbarFadeDuration = 0.2;
    FLPreviewController() = default;

    // A new preview of the kind that fits the resource (a URL, an image, or a page's element), at the
    // location; none for anything else.
    static Ref<FLPreviewController> previewControllerForResource_atLocation(const OBValue& resource, FLLocation* location);

    FLLocation* location() const noexcept { return _location.get(); }
    const OBValue& resource() const noexcept { return _resource; }
    UXView* toolbar();
    bool isToolbarVisible() const noexcept { return _toolbarVisible; }
    // These three go through the runtime, so an extension of the class is heard.
    void setToolbarVisible_animated(bool visible, bool animated) {
        obSend<void>(this, OB_SEL("setToolbarVisible:animated:"), visible, animated);
    }
    // Dismisses a modal preview, else fades it out and leaves its parent.
    void close(OBObject* sender) { obSend<void>(this, OB_SEL("close:"), sender); }
    void stopActivityIndicator(OBObject* sender) { obSend<void>(this, OB_SEL("stopActivityIndicator:"), sender); }
    // Made by subclasses; none here.
    UXView* contentView() { return obSend<UXView*>(this, OB_SEL("contentView")); }

    static void obRegister(OBRegistry&);

protected:
    void setResource(OBValue resource, FLLocation* location) {
        _resource = std::move(resource);
        _location = Ref(location);
    }
    UXView* impl_contentView() { return nullptr; }
    void impl_setToolbarVisible_animated(bool visible, bool animated);
    void impl_close(OBObject* sender);
    void impl_stopActivityIndicator(OBObject*) {}
    void impl_viewDidLoad();

private:
    OBValue _resource;
    Ref<FLLocation> _location;
    Ref<UXView> _toolbar;
    bool _toolbarVisible = true;
};
