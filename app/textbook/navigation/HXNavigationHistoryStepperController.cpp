/*
 * Reads the spots before and after the current one from the page history, turns them into captions
 * and hands these to the chrome. Display runs this way on a change notification or a direct call,
 * and neither spots nor captions are kept between runs. Taps run the other way, to the history
 * alone, so the captions follow only once a change is announced or an update is asked for.
 * Observing starts in init, and teardown has to come before the last reference goes.
 */
#include "HXNavigationHistoryStepperController.h"

#include "app/textbook/model/HXPageSpotHistory.h"
#include "app/textbook/model/HXUtilities.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"

OB_REGISTERS(HXNavigationHistoryStepperController);

Ref<HXNavigationHistoryStepperController> HXNavigationHistoryStepperController::make() {
    Ref<HXNavigationHistoryStepperController> stepper = adopt(new HXNavigationHistoryStepperController());
    stepper->init();
    return stepper;
}

// Reports a stepper released while its history is still set and alive; a history that has already
// gone locks to null and passes unreported. Observing ends here in either case.
HXNavigationHistoryStepperController::~HXNavigationHistoryStepperController() {
    if (_bookspotHistorySlave.lock())
        RVU_ASSERT_FAILURE("-[HXNavigationHistoryStepperController dealloc]", "should have been torn down");
    stopObserving();
}

void HXNavigationHistoryStepperController::init() {
    if (_observing) return;
    // With no object named, a posting from any sender counts: the test's reader posts this
    // notification itself.
    OBNotificationCenter::defaultCenter()->addObserver_selector_name_object(this, OB_SEL("p_handleNavigationHistoryDidChange:"),
                                                                             HXNavigationHistoryDidChangeNotification, nullptr);
    _observing = true;
}

// Runs from teardown and again from the destructor; the flag makes the second call do nothing.
void HXNavigationHistoryStepperController::stopObserving() {
    if (!_observing) return;
    OBNotificationCenter::defaultCenter()->removeObserver(this);
    _observing = false;
}

// Leaves the chrome showing its last captions. Clearing the history here is what keeps the
// destructor from reporting.
void HXNavigationHistoryStepperController::teardown() {
    _pageIndexFormatter = Weak<OBObject>();
    _bookspotHistorySlave = Weak<HXPageSpotHistory>();
    _chrome.set(nullptr);
    stopObserving();
}

// An object of another class casts to null and counts as no history. The buttons aren't refreshed
// here; that waits for the next update.
void HXNavigationHistoryStepperController::setBookspotHistorySlave(OBObject* history) {
    _bookspotHistorySlave = Weak<HXPageSpotHistory>(dynamic_cast<HXPageSpotHistory*>(history));
}

void HXNavigationHistoryStepperController::p_handleNavigationHistoryDidChange(OBNotification*) { updateHistoryNavigation(); }

// No spot gives an empty title. A spot at page index 4, with a formatter that answers "5", turns
// "Back to page %@" into "Back to page 5"; with no usable formatter the page part is left blank.
std::string HXNavigationHistoryStepperController::titleForSpot(const char* format, const HXPageLocation* spot) const {
    if (!spot) return {};
    static const OBSel pageString = obSel("pageNumberStringForLocation:");
    Ref<OBObject> formatter = _pageIndexFormatter.lock();
    const std::string page = formatter && obRespondsToSelector(formatter.get(), pageString)
                                 ? obSend<std::string>(formatter.get(), pageString, static_cast<OBObject*>(const_cast<HXPageLocation*>(spot)))
                                 : std::string();
    // The format is localized before the page goes in, so a translation can put the number where
    // its grammar needs it.
    return obStringWithFormat(HXLocalizedString(format), page);
}

void HXNavigationHistoryStepperController::updateHistoryNavigation() {
    auto chrome = _chrome.lock();
    if (!chrome) return;
    // With no history both spots are null, so both buttons get an empty title and are disabled.
    Ref<HXPageSpotHistory> history = _bookspotHistorySlave.lock();
    Ref<HXPageLocation> prev = history ? history->prevBookspot() : nullptr;
    Ref<HXPageLocation> next = history ? history->nextBookspot() : nullptr;
    const std::string prevTitle = titleForSpot("Back to page %@", prev.get());
    const std::string nextTitle = titleForSpot("Go to page %@", next.get());
    static const OBSel both = obSel("setPrevButtonTitle:andPrevButtonEnable:nextButtonTitle:andNextButtonEnabled:");
    // The registered name is asked for, not the C++ type: every chrome inherits the four-argument
    // method, so only the name tells which ones want the single call.
    if (obRespondsToSelector(chrome.object.get(), both)) {
        chrome->setPrevButtonTitle_andPrevButtonEnable_nextButtonTitle_andNextButtonEnabled(prevTitle, bool(prev), nextTitle, bool(next));
        return;
    }
    chrome->setPrevButtonTitle_andEnable(prevTitle, bool(prev));
    chrome->setNextButtonTitle_andEnable(nextTitle, bool(next));
}

void HXNavigationHistoryStepperController::jumpToPrev(OBObject*) {
    if (Ref<HXPageSpotHistory> history = _bookspotHistorySlave.lock()) history->gotoPrevBookspot();
}

void HXNavigationHistoryStepperController::jumpToNext(OBObject*) {
    if (Ref<HXPageSpotHistory> history = _bookspotHistorySlave.lock()) history->gotoNextBookspot();
}

void HXNavigationHistoryStepperController::obRegister(OBRegistry& r) {
    using C = HXNavigationHistoryStepperController;
    r.def<C, OBObject>("HXNavigationHistoryStepperController")
        .ivar("pageIndexFormatter", &C::_pageIndexFormatter)
        .ivar("bookspotHistorySlave", &C::_bookspotHistorySlave)
        .exposed("init", &C::init)
        .exposed("teardown", &C::teardown)
        .exposed("jumpToPrev:", &C::jumpToPrev)
        .exposed("jumpToNext:", &C::jumpToNext)
        .exposed("updateHistoryNavigation", &C::updateHistoryNavigation)
        .property("pageIndexFormatter", &C::pageIndexFormatter, &C::setPageIndexFormatter)
        .function("bookspotHistorySlave", +[](OBObject* self, OBSel) { return Ref<OBObject>(static_cast<C*>(self)->bookspotHistorySlave()); })
        .exposed("setBookspotHistorySlave:", &C::setBookspotHistorySlave)
        // The book view hands the history over under this shorter name.
        .exposed("setSlave:", &C::setBookspotHistorySlave)
        .property("chrome", &C::chrome, &C::setChrome)
        .exposed("p_handleNavigationHistoryDidChange:", &C::p_handleNavigationHistoryDidChange);
}
