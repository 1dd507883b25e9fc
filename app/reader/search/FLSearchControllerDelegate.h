#pragma once
// What the search controller tells the search screen, on the main thread.

class FLSearchController;

class FLSearchControllerDelegate {
public:
    virtual ~FLSearchControllerDelegate() = default;
    virtual void searchControllerResultsChanged(FLSearchController*) {}
    virtual void searchControllerWillBeginSearching(FLSearchController*) {}
    virtual void searchControllerDidFinishSearching(FLSearchController*) {}
    virtual void searchControllerFinishedSearchingChapter(FLSearchController*) {}
};
