#pragma once
// The launch's welcome sequence: each item that wants to show gets its screen, one after another, in
// the manager's own navigation controller (the waiting screen until the first comes), and at the end
// the caller hears where to go: the store when the library has no books, else the last book. Also
// fetches the store's welcome page from the bag, waiting at most 3 s. Main thread.

#include "platform/core/OBObject.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBValue.h"
#include "platform/ui/UXNavigationControllerDelegate.h"

#include <functional>
#include <string_view>

class FLWelcomeNavigationController;
class FLWelcomeScreenItem;
class OBRegistry;
class VSURLBag;

inline constexpr std::string_view FLWelcomeScreenManagerDidShowScreen = "FLWelcomeScreenManagerDidShowScreen_1";

class FLWelcomeScreenManager : public OBObject, public UXNavigationControllerDelegate {
public:
    using Completion = std::function<void(bool showStore, Ref<OBURL> welcomeURL)>;
    using BagCompletion = std::function<void(bool success, Ref<OBURL> welcomeURL)>;
    static constexpr double kBagTimeout = 3.0;

    // "initWithItems:": objects adopting FLWelcomeScreenItem, in the order they show (others are
    // logged and left out).
    static Ref<FLWelcomeScreenManager> initWithItems(const OBArray& items);

    // "runWithCompletion:": keeps the completion and shows the first item that wants to show; none does nothing.
    void runWithCompletion(Completion completion);

    FLWelcomeNavigationController* navigationController() const noexcept { return _navigationController.get(); }
    const OBArray& items() const noexcept { return _items; }
    bool didShowWelcome() const noexcept { return _didShowWelcome; }
    uint64_t slideDirection() const noexcept { return _slideDirection; }
    void setSlideDirection(uint64_t direction) noexcept { _slideDirection = direction; }
    const Completion& completion() const noexcept { return _completion; }
    void setCompletion(Completion completion) { _completion = std::move(completion); }
    // The position in the sequence: the index of the next item to ask.
    uint64_t itemEnumerator() const noexcept { return _itemEnumerator; }
    void setItemEnumerator(uint64_t position) noexcept { _itemEnumerator = position; }

    void _nextItem();
    // The block runs after the navigation controller's current transition: NO when it was cancelled.
    void _navigationTransitionCompletion(std::function<void(bool)> block);
    void _sequenceFinished();
    void _showStore(Ref<OBURL> welcomeURL);
    void _showLibrary();
    // The bag's "welcome" page: (YES, URL or none) when the bag answers within 3 s, else (NO, none).
    void _loadBag(BagCompletion block);
    // The same with a given bag (the process's store bag for the one above).
    void loadWelcomeURLFromBag(VSURLBag* bag, BagCompletion block);

    Ref<OBObject> navigationController_animationControllerForOperation_fromViewController_toViewController(
        UXNavigationController*, UXNavigationControllerOperation, UXViewController*, UXViewController*) override;

    static void obRegister(OBRegistry&);

private:
    FLWelcomeScreenManager() = default;
    FLWelcomeScreenItem* itemAt(size_t index) const;

    Ref<FLWelcomeNavigationController> _navigationController;
    OBArray _items;
    uint64_t _slideDirection = 1;
    Completion _completion;
    bool _didShowWelcome = false;
    uint64_t _itemEnumerator = 0;
};
