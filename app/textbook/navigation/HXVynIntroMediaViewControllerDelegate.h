#pragma once
// What the book's intro media (a film or picture before the first chapter)
// asks of the screen that shows it.

class UXViewController;

class HXVynIntroMediaViewControllerDelegate {
public:
    virtual ~HXVynIntroMediaViewControllerDelegate() = default;
    virtual void introMediaControllerShouldAdvancePast(UXViewController* media) = 0;  // "introMediaControllerShouldAdvancePast:"
    virtual bool introMediaControllerIsOffscreen() = 0;                               // "introMediaControllerIsOffscreen"
    virtual void introMediaControllerMoviePlayerWillShowControls() = 0;
    virtual void introMediaControllerMoviePlayerWillHideControls() = 0;
    virtual bool paginatedTOCShowsStatusBar() = 0;                                    // "paginatedTOCShowsStatusBar"
    virtual bool closeButtonIsNeeded() = 0;                                           // "closeButtonIsNeeded"
    virtual bool statusBarShouldBeHidden() = 0;                                       // "statusBarShouldBeHidden"
};
