#pragma once
// A screen of a reader's directory (the contents, the bookmark and note lists,
// the page grids): a content controller that asks its directory delegate (the
// reader, an "FLDirectoryContentDelegate") where a location is, which page a
// number stands for, and to go where the user picked.

#include "app/reader/shell/content/FLContentViewController.h"

#include <string>

class FLLocation;

class FLDirectoryContent : public FLContentViewController {
public:
    static constexpr int64_t NotFoundPage = INT64_MAX;

    FLDirectoryContent() = default;

    OBObject* directoryDelegate() const { return _directoryDelegate.lock().get(); }
    // Nothing when unchanged; else kept (not retained) with which optional questions it answers.
    void setDirectoryDelegate(OBObject* delegate) { obSend<void>(this, OB_SEL("setDirectoryDelegate:"), delegate); }

    void didSelectLocation(FLLocation* location);
    // The not-found page without a delegate or an answer.
    int64_t pageNumberForLocation(FLLocation* location);
    Ref<FLLocation> locationForPageNumber(int64_t page);
    // None for page 0 and the not-found page; the reader's title, else the number.
    std::string pageTitleForPageNumber(int64_t page);

    static void obRegister(OBRegistry&);

protected:
    Ref<OBObject> heldDirectoryDelegate() const { return _directoryDelegate.lock(); }
    // The base's part of setting the delegate; false when it was already the one.
    bool storeDirectoryDelegate(OBObject* delegate);

private:
    void impl_setDirectoryDelegate(OBObject* delegate) { storeDirectoryDelegate(delegate); }

    Weak<OBObject> _directoryDelegate;
    bool _answersPageTitle = false;
};
