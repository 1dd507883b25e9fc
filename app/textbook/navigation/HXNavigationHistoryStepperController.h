#pragma once
// Between the page history and the chrome that shows its back and forward buttons: titles and enables the
// buttons ("Back to page 12", "Go to page 40") whenever the history changes, and steps the history when they
// are tapped. Holds none of the three it works with; its owner tears it down before letting it go.

#include "app/textbook/model/HXPageSpotHistory.h"
#include "app/textbook/navigation/HXNavigationHistoryStepperChrome.h"

#include "platform/core/OBObject.h"
#include "platform/core/OBWeakDelegate.h"

#include <string>

class OBNotification;
class OBRegistry;

class HXNavigationHistoryStepperController : public OBObject {
public:
    static Ref<HXNavigationHistoryStepperController> make();
    ~HXNavigationHistoryStepperController() override;

    // "init": starts following the history's changes (a second call changes nothing).
    void init();
    void teardown();
    void jumpToPrev(OBObject* sender);
    void jumpToNext(OBObject* sender);
    void updateHistoryNavigation();

    // The formatter answers "pageNumberStringForLocation:" (`HXBookPresentationPageIndexFormatter`).
    Ref<OBObject> pageIndexFormatter() const { return _pageIndexFormatter.lock(); }
    void setPageIndexFormatter(OBObject* formatter) { _pageIndexFormatter = Weak<OBObject>(formatter); }
    Ref<HXPageSpotHistory> bookspotHistorySlave() const { return _bookspotHistorySlave.lock(); }
    void setBookspotHistorySlave(OBObject* history);
    Ref<OBObject> chrome() const { return _chrome.object(); }
    void setChrome(OBObject* chrome) { _chrome.set(chrome); }

    static void obRegister(OBRegistry&);

private:
    HXNavigationHistoryStepperController() = default;
    void p_handleNavigationHistoryDidChange(OBNotification* notification);
    std::string titleForSpot(const char* format, const HXPageLocation* spot) const;
    void stopObserving();

    Weak<OBObject> _pageIndexFormatter;
    Weak<HXPageSpotHistory> _bookspotHistorySlave;
    OBWeakDelegate<HXNavigationHistoryStepperChrome> _chrome;
    bool _observing = false;
};
