#pragma once
// The waiting screen's spinner: a large white activity indicator on a dark square with rounded corners,
// made at the first layout and hidden until told to show. On a tablet, and on a phone in portrait, the
// square's top edge stands at a fixed height (where the launch picture leaves room); on a phone in
// landscape it is centred. Main thread.

#include "platform/ui/UXActivityIndicatorView.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXView.h"

#include <optional>
#include <string>

class OBRegistry;

class FLProgressHUDView : public UXView {
public:
    static constexpr double kFadeDuration = 0.25;
    static constexpr GFFloat kSquareMargin = 16;
    static constexpr GFFloat kCornerRadius = 4;

    static Ref<FLProgressHUDView> make(GFRect frame) { return makeWithFrame<FLProgressHUDView>(frame); }

    // "setMessage:": the view shows no text.
    void setMessage(const std::string&) {}
    // "showMessage": starts the spinner and fades the square in.
    void showMessage();

    UXView* progressBackground() const noexcept { return _progressBackground.get(); }
    UXActivityIndicatorView* progressIndicator() const noexcept { return _progressIndicator.get(); }
    // Where the square's top edge stands, for the device and orientation; none when it is centred.
    static std::optional<GFFloat> fixedTopEdge(bool pad, bool portrait);

    static void obRegister(OBRegistry&);

protected:
    FLProgressHUDView() = default;
    friend class UXView;

private:
    void impl_layoutSubviews();
    GFRect squareFrame(GFSize squareSize, std::optional<GFFloat> top) const;

    Ref<UXView> _progressBackground;
    Ref<UXActivityIndicatorView> _progressIndicator;
    Ref<UXLabel> _message;
};
