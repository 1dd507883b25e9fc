/*
 * Decides whether an address belongs to the book store and brings the user to the matching tab,
 * store page, product page or alert. Host and path patterns come from the built-in lists or the
 * user defaults at first, then from the bag, and are swapped as one finished object, so a match in
 * progress keeps the lists it began with. Showing the store is a chain of deferred steps: the
 * presenter clears the screen, the launch coordinator says when the app is far enough, and the
 * transaction commits the change. The steps hold references to the controller and the transaction,
 * since the caller has returned by the time they run. The presenter and app delegate are asked by
 * selector, and one that lacks a method gets a fallback.
 */
#include "FLStoreFlowController.h"

#include "FLVKTabBarInfo.h"
#include "FLVKTabBarQuery.h"
#include "FLVKUIApplicationController.h"
#include "OBURL+FoliansAdditions.h"

#include "app/shell/launch/FLAppLaunchAssertion.h"
#include "app/shell/launch/FLAppLaunchCoordinating.h"
#include "platform/frameworks/storeui/scriptkit/VKStoreProductViewController.h"
#include "platform/frameworks/vxcommoncore/BCTransaction.h"
#include "platform/system/PSManagedSettings.h"

#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/storeui/scriptkit/VKUIApplicationController.h"
#include "platform/frameworks/storeui/scriptkit/VKUIClientContext.h"
#include "platform/frameworks/storeui/scriptkit/VKUITabBarController.h"
#include "platform/frameworks/storeui/scriptkit/VKUITabBarItem.h"
#include "platform/frameworks/tradewell/VSURLBag.h"
#include "platform/dispatch/OBThread.h"
#include "platform/frameworks/shopface/SPUIPreviewViewController.h"
#include "platform/frameworks/shopface/SPUITradewell.h"
#include "platform/frameworks/storeui/scriptkit/VKUIURL.h"
#include "platform/frameworks/vxcommoncore/VXDevice.h"
#include "platform/core/OBBundle.h"
#include "platform/ui/UXAlertAction.h"
#include "platform/ui/UXAlertController.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXTabBarController.h"

#include <re2/re2.h>

#include <mutex>

OB_REGISTERS(FLStoreFlowController);

namespace {

const Ref<OBLog>& flowLog() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("app.store", "flow");
    return log;
}

using PatternList = std::optional<std::vector<std::string>>;

// The strings of an array value, within the bounds a bag may set; none for anything but an array.
PatternList patternList(const OBValue& value) {
    // No list and an empty list differ: without a list that side of an address is not checked at
    // all, while an empty list matches nothing.
    if (!value.isArray()) return std::nullopt;
    std::vector<std::string> list;
    for (const OBValue& item : value.array()) {
        // The limit counts the strings kept, not the items looked at; entries that are no strings
        // or are too long are passed over and use up no place.
        if (list.size() == FLStoreMaximumPatterns) break;
        if (item.isString() && item.string().size() <= FLStoreMaximumPatternLength) list.push_back(item.string());
    }
    return list;
}

// The way back from patternList, for storing a list in the user defaults.
OBValue arrayValue(const std::vector<std::string>& list) {
    OBArray array;
    for (const std::string& p : list) array.emplace_back(p);
    return OBValue(std::move(array));
}

// The URL from the start of its path to its end: path, query and fragment as written.
std::string pathAndRest(const OBURL* url) {
    const std::string& s = url->absoluteString();
    size_t at = s.find("://");
    at = at == std::string::npos ? s.find(':') + 1 : s.find_first_of("/?#", at + 3);
    // An address that ends with its host has nothing to cut, so the URL's own path answers.
    return at == std::string::npos || at > s.size() ? url->path() : s.substr(at);
}

}  // namespace

// One compiled list: the patterns as given, and those that compiled.
class FLStoreFlowController::Patterns {
public:
    // The two vectors do not pair up by index: a pattern that fails to compile stays in sources,
    // which is what the accessors return, but has no entry in compiled, which does the matching.
    struct List {
        std::vector<std::string> sources;
        std::vector<std::unique_ptr<RE2>> compiled;
    };
    // Either list may be absent, and that side then accepts every address; see _isBookStoreURL.
    std::optional<List> hosts, paths;

    // An absent list stays absent. A list whose patterns all fail to compile is still a list, and
    // it matches nothing.
    static std::optional<List> compile(const PatternList& sources) {
        if (!sources) return std::nullopt;
        List list{*sources, {}};
        RE2::Options options;
        options.set_case_sensitive(false);
        // RE2's own logging is off because a failure is reported below, together with the
        // pattern's text.
        options.set_log_errors(false);
        // Each pattern gets a memory budget of 1 MiB, since its text may come from the bag; one
        // that needs more fails to compile and is skipped.
        options.set_max_mem(1 << 20);
        for (const std::string& source : *sources) {
            auto re = std::make_unique<RE2>(source, options);
            if (!re->ok()) {
                flowLog()->error("Skipping store URL pattern %@: %@", source, re->error());
                continue;
            }
            list.compiled.push_back(std::move(re));
        }
        return list;
    }
    // A partial match finds the pattern anywhere in the text, so a pattern that must cover the
    // whole host has to carry its own ^ and $.
    static bool anyMatches(const List& list, const std::string& text) {
        for (const auto& re : list.compiled)
            if (RE2::PartialMatch(text, *re)) return true;
        return false;
    }
};

const std::vector<std::string>& FLStoreFlowController::defaultHostPatterns() {
    static const std::vector<std::string> patterns = {
        "^((buy|my|search|c|catalog)[.])?bazaro[.]orivane[.]com$",
        "^content[.]bazaro[.]orivane[.]com$",
        "^new[.]melodex[.]com$",
    };
    return patterns;
}

// These are matched against path, query and fragment together. The first looks for a whole query
// item: "?mt=11&x=1" matches and "?mt=110" does not. The last allows a two-letter folder in front,
// so "/us/book/title" and "/book-series" match, while "/books" does not, because a slash, a
// question mark or the end must follow.
const std::vector<std::string>& FLStoreFlowController::defaultPathPatterns() {
    static const std::vector<std::string> patterns = {
        "[&?](mt=11|mt=13)(&|$)",
        "^/WebObjects/Bazaro[.]woa/wa/viewBook",
        "^/([a-z][a-z]/)?(book|book-series)(/|\\?|$)",
    };
    return patterns;
}

FLStoreFlowController::FLStoreFlowController(VKUIApplicationController* applicationController, FLVKTabBarQuery* tabBarQuery)
    : _applicationController(applicationController),
      _tabBarQuery(tabBarQuery),
      _patternsSync(obDispatchQueueCreate("FLStoreFlowController")) {}

FLStoreFlowController::~FLStoreFlowController() = default;

// The patterns are loaded after the object is adopted, not in the constructor, because loading
// takes a weak reference to it. Without an application controller or a client context there is no
// bag, and the first lists stay.
Ref<FLStoreFlowController> FLStoreFlowController::initWithApplicationController_tabBarQuery(
    VKUIApplicationController* applicationController, FLVKTabBarQuery* tabBarQuery) {
    Ref<FLStoreFlowController> flow = adopt(new FLStoreFlowController(applicationController, tabBarQuery));
    VKUIClientContext* context = applicationController ? applicationController->clientContext() : nullptr;
    Ref<VSURLBag> bag = context ? context->URLBag() : nullptr;
    flow->_loadPatterns(bag.get());
    return flow;
}

// Works in two stages. Lists are in force before this returns, taken from the user defaults if an
// earlier bag left them there and otherwise built in; the bag's answers replace them later. The
// first stage passes false, so the built-in lists are not written to the defaults as if the bag
// had sent them.
void FLStoreFlowController::_loadPatterns(VSURLBag* bag) {
    const OBValue stored = OBUserDefaults::standardUserDefaults()->objectForKey(FLStorePatternsKey);
    if (stored.isDictionary())
        replacePatterns(patternList(stored["hostPatterns"]), patternList(stored["pathPatterns"]), false);
    else
        replacePatterns(defaultHostPatterns(), defaultPathPatterns(), false);
    if (!bag) return;

    // Both answers, in either order; the lists change once, when the second arrives.
    struct Answers {
        std::mutex lock;
        PatternList hosts, paths;
        int pending = 2;
    };
    auto answers = std::make_shared<Answers>();
    // The bag may answer after the controller is gone. A weak reference lets it go in the
    // meantime, and a late answer is then dropped.
    Weak<FLStoreFlowController> weak(this);
    auto take = [answers, weak](bool host, const OBValue& value) {
        // The lock covers both the write and the count, as the answers may come on different
        // threads. The first takes pending from 2 to 1 and returns; the second reaches 0 and goes
        // on alone, so it can unlock before replacing the lists and still read both.
        std::unique_lock hold(answers->lock);
        (host ? answers->hosts : answers->paths) = patternList(value);
        if (--answers->pending > 0) return;
        hold.unlock();
        if (Ref<FLStoreFlowController> self = weak.lock()) self->replacePatterns(answers->hosts, answers->paths, true);
    };
    bag->loadValueForKey_completionBlock("p2-launch-ebookstore-host-patterns", [take](const OBValue& v, const Ref<OBError>&) { take(true, v); });
    bag->loadValueForKey_completionBlock("p2-launch-ebookstore-path-patterns", [take](const OBValue& v, const Ref<OBError>&) { take(false, v); });
}

// Compiles first and enters the queue only to swap the pointer, so readers never wait for a
// compilation or see new hosts beside old paths. With store set, the lists are also kept for the
// next start.
void FLStoreFlowController::replacePatterns(PatternList hosts, PatternList paths, bool store) {
    auto patterns = std::make_shared<Patterns>();
    patterns->hosts = Patterns::compile(hosts);
    patterns->paths = Patterns::compile(paths);
    obDispatchSync(_patternsSync.get(), [&] { _patterns = patterns; });
    if (!store) return;
    // An absent list is left out of the dictionary, so reading it back gives an absent list again
    // and not an empty one. The patterns are stored as given, including those that did not
    // compile.
    OBDictionary kept;
    if (hosts) kept.set("hostPatterns", arrayValue(*hosts));
    if (paths) kept.set("pathPatterns", arrayValue(*paths));
    OBUserDefaults::standardUserDefaults()->setObject(OBValue(std::move(kept)), FLStorePatternsKey);
}

// Only the pointer is copied on the queue. The matching then runs outside it on an object that is
// not changed after the swap, and the copy keeps it alive if newer lists arrive.
std::shared_ptr<const FLStoreFlowController::Patterns> FLStoreFlowController::currentPatterns() const {
    std::shared_ptr<const Patterns> patterns;
    obDispatchSync(_patternsSync.get(), [&] { patterns = _patterns; });
    return patterns;
}

std::optional<std::vector<std::string>> FLStoreFlowController::hostPatterns() const {
    auto patterns = currentPatterns();
    return patterns && patterns->hosts ? PatternList(patterns->hosts->sources) : std::nullopt;
}

std::optional<std::vector<std::string>> FLStoreFlowController::pathPatterns() const {
    auto patterns = currentPatterns();
    return patterns && patterns->paths ? PatternList(patterns->paths->sources) : std::nullopt;
}

// Host and path must both pass, each only if its list exists. The length is checked first, so an
// overlong address reaches no pattern. An address without a host is matched as an empty string,
// which the built-in host patterns refuse.
bool FLStoreFlowController::_isBookStoreURL(const OBURL* url) const {
    if (!url || url->absoluteString().size() > FLStoreMaximumPatternURLLength) return false;
    std::shared_ptr<const Patterns> patterns = currentPatterns();
    if (!patterns) return false;
    if (patterns->hosts && !Patterns::anyMatches(*patterns->hosts, url->host().value_or(""))) return false;
    return !patterns->paths || Patterns::anyMatches(*patterns->paths, pathAndRest(url));
}

namespace {

// A missing presenter, a presenter without the method and a plain no all give false, so callers
// should ask questions for which false is the cautious answer.
bool presenterAnswers(const Ref<OBObject>& presenter, const char* selector) {
    const OBSel sel = obSel(selector);
    return presenter && obRespondsToSelector(presenter.get(), sel) && obSendBoxed(presenter.get(), sel).boolValue();
}

std::string localized(std::string_view key) { return OBBundle::localizedStringForClass(obClassOf<FLStoreFlowController>(), key); }

// The flag picks the message only; the title is the caller's. The single button just closes the
// alert.
Ref<UXAlertController> okAlert(const std::string& title, bool storeItem) {
    Ref<UXAlertController> alert = UXAlertController::alertControllerWithTitle_message_preferredStyle(
        title, localized(storeItem ? "NO_INTERNET_PRODUCT_SUB" : "NO_INTERNET_PRODUCT_SUB_SKYVAULT"), UXAlertControllerStyleAlert);
    alert->addAction(UXAlertAction::actionWithTitle_style_handler(localized("OK"), UXAlertActionStyleCancel).get());
    return alert;
}

// The app delegate keeps the connection state. Without a delegate, or with one that lacks the
// method, the app counts as offline, and the paths that ask show the alert in place of the store.
bool isOnline() {
    UXApplication* application = UXApplication::sharedApplication();
    auto* delegate = application ? dynamic_cast<OBObject*>(application->delegate()) : nullptr;
    const OBSel sel = obSel("isConnectedToInternet");
    return delegate && obRespondsToSelector(delegate, sel) && obSendBoxed(delegate, sel).boolValue();
}

}  // namespace

bool FLStoreFlowController::isShowingStore() const { return presenterAnswers(delegate(), "presenterIsShowingStore"); }

Ref<UXAlertController> FLStoreFlowController::internetReachabilityErrorAlert(bool storeItem) {
    return okAlert(localized(isPhone() ? "NO_INTERNET_PRODUCT_PALMET" : "NO_INTERNET_PRODUCT_SLABET"), storeItem);
}

Ref<UXAlertController> FLStoreFlowController::storeConnectionErrorAlert(bool storeItem) {
    return okAlert(localized("STORE_CONNECTION_ERROR_PRODUCT"), storeItem);
}

// Takes a maker instead of a finished alert, so none is built unless it can be shown. Off the main
// thread, or without a presenter that can show alerts, the request is dropped and the caller is
// not told.
void FLStoreFlowController::showAlert(const std::function<Ref<UXAlertController>()>& make) const {
    Ref<OBObject> presenter = delegate();
    const OBSel show = obSel("presenterShowAlertController:animated:");
    if (!OBThread::isMainThread() || !presenter || !obRespondsToSelector(presenter.get(), show)) return;
    obSendBoxed(presenter.get(), show, OBArray{OBValue(Ref<OBObject>(make())), OBValue(true)});
}

void FLStoreFlowController::displayInternetReachabilityErrorAlert(bool storeItem) {
    showAlert([storeItem] { return internetReachabilityErrorAlert(storeItem); });
}

void FLStoreFlowController::displayStoreConnectionErrorAlert(bool storeItem) {
    showAlert([storeItem] { return storeConnectionErrorAlert(storeItem); });
}

// An empty identifier is ignored. The connection is checked before the product page is asked for,
// so an offline user gets the alert instead of a page that cannot load.
void FLStoreFlowController::storeShowBookWithStoreID_transaction(const std::string& storeID, OBObject* transaction) {
    if (storeID.empty()) return;
    if (isOnline())
        SPUITradewell::sharedInstance()->showProductPageForStoreID_transaction(storeID, transaction);
    else
        displayInternetReachabilityErrorAlert(true);
}

// Notes on the URL which app sent it and from what page. The referrer may come as a string or as a
// URL object; anything else leaves it unset. No address gives a null result, which
// showDefaultTabOrURL takes as a wish for the default tab.
Ref<VKUIURL> FLStoreFlowController::_storeURLWithURL_sourceApplication_annotation(OBURL* url, const std::string& sourceApplication,
                                                                                const OBValue& annotation) {
    Ref<VKUIURL> storeURL = url ? VKUIURL::initWithURL(url) : nullptr;
    if (!storeURL) return nullptr;
    storeURL->setReferrerApplicationName(sourceApplication);
    const OBValue& referrer = annotation[UXApplicationOpenURLOptionsReferrerURLKey];
    if (referrer.isString())
        storeURL->setReferrerURLString(referrer.string());
    else if (Ref<OBURL> referrerURL = referrer.objectAs<OBURL>())
        storeURL->setReferrerURLString(referrerURL->absoluteString());
    return storeURL;
}

// The selected index belongs to the tab bar and the items to the application controller, so the
// index is checked against the list before use; a negative or too large one means the tab is not
// current.
bool FLStoreFlowController::_isTabWithIdentifierCurrent(const std::string& identifier) const {
    if (!_applicationController) return false;
    const UXTabBarController* tabBar = _applicationController->tabBarController();
    if (!tabBar || tabBar->selectedIndex() < 0) return false;
    const std::vector<Ref<VKUITabBarItem>> items = _applicationController->tabBarItems();
    const size_t selected = size_t(tabBar->selectedIndex());
    return selected < items.size() && items[selected]->tabIdentifier() == identifier;
}

// --- Showing the store -----------------------------------------------------------------------------

namespace {

OBObject* appDelegate() {
    UXApplication* application = UXApplication::sharedApplication();
    return application ? dynamic_cast<OBObject*>(application->delegate()) : nullptr;
}

// The app delegate's launch coordinator; none lets every step through at once.
FLAppLaunchCoordinating* launchCoordinator() {
    static const OBSel sel = obSel("appLaunchCoordinator");
    OBObject* delegate = appDelegate();
    if (!delegate || !obRespondsToSelector(delegate, sel)) return nullptr;
    return dynamic_cast<FLAppLaunchCoordinating*>(obSendBoxed(delegate, sel).object().get());
}

// Without a coordinator the block runs before this returns, and with one perhaps much later.
// Callers must be right in both cases and put nothing after the call that relies on the block
// having run.
void whenLaunchConditionMask(uint64_t mask, std::function<void()> block) {
    if (FLAppLaunchCoordinating* coordinator = launchCoordinator())
        coordinator->appLaunchCoordinatorOnConditionMask_performBlock(mask, [block](bool) { block(); });
    else
        block();
}

// With a BCTransaction the step becomes part of it. Any other object, or null, sends the step to
// the main queue, so it runs after the caller has returned even when called from the main thread.
void commitStep(OBObject* transaction, std::function<void()> step) {
    if (auto* user = dynamic_cast<BCTransaction*>(transaction))
        user->commit(std::move(step));
    else
        obDispatchAsync(obDispatchGetMainQueue(), std::move(step));
}

// Without a BCTransaction the block is dropped, so what it would release needs another end as
// well.
void whenCancelled(OBObject* transaction, std::function<void()> block) {
    if (auto* user = dynamic_cast<BCTransaction*>(transaction)) user->whenCancelled(std::move(block));
}

// A launching assertion, let go once, by whichever of its ends comes first.
std::shared_ptr<std::function<void()>> holdLaunching() {
    FLAppLaunchCoordinating* coordinator = launchCoordinator();
    Ref<FLAppLaunchAssertion> assertion = coordinator ? coordinator->appLaunchCoordinatorHoldAtLaunchingAssertion() : nullptr;
    // A once_flag cannot be copied, while a std::function must be, so the flag is shared. However
    // many blocks hold the release, the assertion is invalidated a single time; with no
    // coordinator, the release does nothing.
    auto once = std::make_shared<std::once_flag>();
    return std::make_shared<std::function<void()>>([assertion, once] {
        std::call_once(*once, [&] {
            if (assertion) assertion->invalidate();
        });
    });
}

void showNetworkPrompts() {
    static const OBSel sel = obSel("showNetworkPromptsIfNecessary:");
    UXApplication* application = UXApplication::sharedApplication();
    if (application && obRespondsToSelector(application, sel)) obSendBoxed(application, sel, OBArray{OBValue(true)});
}

// The conditions are bit numbers and the coordinator takes a mask: condition 3, for instance,
// would be 1 << 3 = 8.
constexpr uint64_t kMainScreenShownMask = uint64_t(1) << FLAppLaunchConditionMainScreenShown;
constexpr uint64_t kLaunchedMask = uint64_t(1) << FLAppLaunchConditionLaunched;

}  // namespace

// Only an explicit no forbids the store; a setting that was never made counts as allowed.
bool FLStoreFlowController::isStoreAllowed() {
    return PSManagedSettings::effectiveBoolValueForSetting(PSFeatureBookStoreAllowed) != PSManagedBoolExplicitNo;
}

bool FLStoreFlowController::presenterIsUsingPartialScreen() const { return presenterAnswers(delegate(), "presenterIsUsingPartialScreen"); }

// Runs a presenter step and then the continuation, or the continuation at once if the presenter
// cannot take the step, so a chain does not stall on a missing method. The arguments must fit the
// selector: give animated for those that end in "Animated:completion:", and nullopt for those that
// take a completion alone.
void FLStoreFlowController::presenterThen(const char* selector, std::optional<bool> animated, std::function<void()> then) const {
    Ref<OBObject> presenter = delegate();
    const OBSel sel = obSel(selector);
    if (!presenter || !obRespondsToSelector(presenter.get(), sel)) {
        // The continuation may be empty, as when the store is not allowed and the pop to the root
        // is the whole job.
        if (then) then();
        return;
    }
    if (animated)
        obSend<void>(presenter.get(), sel, *animated, std::move(then));
    else
        obSend<void>(presenter.get(), sel, std::move(then));
}

// Returns true whenever the app has only part of the screen, whether or not an application
// controller was there to show the alert.
bool FLStoreFlowController::storePresentingPreflightRequestToBuy(OBObject*) {
    if (!presenterIsUsingPartialScreen()) return false;
    if (auto* application = dynamic_cast<FLVKUIApplicationController*>(_applicationController.get()))
        application->showStoreRequiresFullScreenAlert();
    return true;
}

bool FLStoreFlowController::canPresentEndOfBookStoreExperience() const { return isStoreAllowed() && !presenterIsUsingPartialScreen(); }

// An address wins over the default tab. With neither an address nor a tab query, nothing changes.
void FLStoreFlowController::showDefaultTabOrURL(VKUIURL* url) {
    if (!_applicationController) return;
    if (url)
        _applicationController->showExternalURL(url);
    else if (_tabBarQuery)
        _applicationController->selectTabWithIdentifier(_tabBarQuery->defaultTabIdentifier());
}

// The default tab is chosen first and the welcome address shown after it, so a missing address
// still ends in the store. The URL object is made before the step is queued, while the caller's
// address is sure to be there.
void FLStoreFlowController::showWelcomeURL_transation(OBURL* url, OBObject* transaction) {
    if (!isStoreAllowed()) return;
    Ref<FLStoreFlowController> self(this);
    Ref<VKUIURL> welcome = url ? VKUIURL::initWithURL(url) : nullptr;
    commitStep(transaction, [self, welcome] {
        showNetworkPrompts();
        if (self->_applicationController && self->_tabBarQuery)
            self->_applicationController->selectTabWithIdentifier(self->_tabBarQuery->defaultTabIdentifier());
        if (welcome && self->_applicationController) self->_applicationController->showExternalURL(welcome.get());
    });
}

void FLStoreFlowController::showStore_sourceApplication_annotation_transaction(OBURL* url, const std::string& sourceApplication,
                                                                               const OBValue& annotation, OBObject* transaction) {
    showStoreWithStoreURL_transaction(_storeURLWithURL_sourceApplication_annotation(url, sourceApplication, annotation).get(), transaction);
}

// If the store is not allowed, the user is only taken back to the root. Otherwise the steps are:
// commit, pop to the root, network prompts, wait for modal transitions to finish, commit again,
// then show the address or default tab. Each step starts from the completion of the one before, so
// the store page is not put up while another screen is still moving.
void FLStoreFlowController::showStoreWithStoreURL_transaction(VKUIURL* url, OBObject* transaction) {
    if (!isStoreAllowed()) {
        presenterThen("presenterPopToRootAnimated:completion:", true, {});
        return;
    }
    // The parameters are plain pointers that the caller may release on return; these references
    // keep the objects alive through all the nested steps.
    Ref<FLStoreFlowController> self(this);
    Ref<VKUIURL> storeURL(url);
    Ref<OBObject> held(transaction);
    commitStep(transaction, [self, storeURL, held] {
        self->presenterThen("presenterPopToRootAnimated:completion:", true, [self, storeURL, held] {
            showNetworkPrompts();
            self->presenterThen("presenterFinishModalTransitionsWithCompletion:", std::nullopt, [self, storeURL, held] {
                commitStep(held.get(), [self, storeURL] { self->showDefaultTabOrURL(storeURL.get()); });
            });
        });
    });
}

// The launch is held until the store application has loaded or the transaction is cancelled,
// whichever comes first. Without an application controller no load will ever be reported, so the
// hold is let go at once.
void FLStoreFlowController::holdLaunchingUntilLoaded(OBObject* transaction) {
    std::shared_ptr<std::function<void()>> release = holdLaunching();
    whenCancelled(transaction, [release] { (*release)(); });
    if (_applicationController)
        _applicationController->evaluateBlockWhenLoaded([release](QKAppContext*) { (*release)(); });
    else
        (*release)();
}

// Falls back to the featured tab when no search tab is cached. Loading is started before the
// screen is cleared, because the later steps wait for it. The tab is selected only after modals
// are dismissed, the root is reached, the application has loaded and the main screen is shown.
void FLStoreFlowController::showStoreSearchWithTransaction(OBObject* transaction) {
    const bool hasSearch = _tabBarQuery && _tabBarQuery->cachedTabBarInfoWithIdentifier(kFLVKTabBarInfoIdentifierSearch);
    const std::string tab(hasSearch ? kFLVKTabBarInfoIdentifierSearch : kFLVKTabBarInfoIdentifierFeatured);
    if (auto* application = dynamic_cast<FLVKUIApplicationController*>(_applicationController.get())) application->loadApplicationIfNeeded();
    Ref<FLStoreFlowController> self(this);
    Ref<OBObject> held(transaction);
    presenterThen("presenterDismissModalControllerAnimated:completion:", false, [self, held, tab] {
        self->presenterThen("presenterPopToRootAnimated:completion:", false, [self, held, tab] {
            self->holdLaunchingUntilLoaded(held.get());
            auto select = [self, held, tab] {
                whenLaunchConditionMask(kMainScreenShownMask, [self, held, tab] {
                    commitStep(held.get(), [self, tab] {
                        // The presenter is fetched again here, since it may have changed while the
                        // steps waited. Its two methods are checked separately, so lacking the
                        // first does not prevent the tab from being selected.
                        Ref<OBObject> presenter = self->delegate();
                        const OBSel dismissAll = obSel("presenterDismissAllAssetPresenters");
                        if (presenter && obRespondsToSelector(presenter.get(), dismissAll)) obSendBoxed(presenter.get(), dismissAll);
                        const OBSel sel = obSel("presenterSelectTabWithIdentifier:");
                        if (presenter && obRespondsToSelector(presenter.get(), sel)) obSendBoxed(presenter.get(), sel, OBArray{OBValue(tab)});
                    });
                });
            };
            if (self->_applicationController)
                self->_applicationController->evaluateBlockWhenLoaded([select](QKAppContext*) { select(); });
            else
                select();
        });
    });
}

// False means the address was not taken: the app has only part of the screen, there is no address,
// or the store is not allowed. True means only that work has begun; whether a product page, the
// store or an alert appears is settled later. The launch flag has no effect.
bool FLStoreFlowController::storeHandleURL_sourceApplication_annotation_isLaunch_transaction(OBURL* url, const std::string& sourceApplication,
                                                                                             const OBValue& annotation, bool,
                                                                                             OBObject* transaction) {
    Ref<FLStoreFlowController> self(this);
    Ref<OBObject> held(transaction);
    if (presenterIsUsingPartialScreen()) {
        auto alert = [self, held] {
            commitStep(held.get(), [self] {
                if (auto* application = dynamic_cast<FLVKUIApplicationController*>(self->_applicationController.get()))
                    application->showStoreRequiresFullScreenAlert();
            });
        };
        // The alert waits until the app has launched, so that there is a screen to show it on.
        if (FLAppLaunchCoordinating* coordinator = launchCoordinator())
            coordinator->appLaunchCoordinatorPerformBlockWhenLaunched(alert);
        else
            alert();
        return false;
    }
    if (!url || !isStoreAllowed()) return false;
    if (auto* application = dynamic_cast<FLVKUIApplicationController*>(_applicationController.get())) application->loadApplicationIfNeeded();
    holdLaunchingUntilLoaded(transaction);
    Ref<VKUIURL> storeURL = _storeURLWithURL_sourceApplication_annotation(url, sourceApplication, annotation);
    Ref<OBURL> web = httpURL(url);
    // A product page over the current content needs both a presenter that allows it and a web form
    // of the address; failing either, the address takes the ordinary way through the store.
    if (!presenterAnswers(delegate(), "presenterCanShowStoreProductOnCurrentContent") || !web) {
        _storeCheckConnectionAndShowStoreURL_transaction(storeURL.get(), transaction);
        return true;
    }
    // A second hold, apart from the one above: the answer on whether the page can load may arrive
    // after the store application has loaded and the first hold is gone.
    std::shared_ptr<std::function<void()>> release = holdLaunching();
    VKStoreProductViewController::getCanLoadURL_completionBlock(web.get(), [self, held, web, storeURL, release](bool canLoad) {
        commitStep(held.get(), [self, held, web, storeURL, release, canLoad] {
            // The release below stands outside the launched block on purpose. That block waits for
            // the launch to go on, which the assertion holds back, so releasing from inside it
            // could wait forever.
            if (canLoad)
                whenLaunchConditionMask(kLaunchedMask, [web] {
                    SPUITradewell::sharedInstance()->loadProductPageWithContentId_kind_productURL("", "", web.get());
                });
            else
                self->_storeCheckConnectionAndShowStoreURL_transaction(storeURL.get(), held.get());
            (*release)();
        });
    });
    return true;
}

// Waits for the launch, then decides in order: offline shows the alert, an address that cannot be
// unwrapped ends here, a store book or a pattern match opens the store, and the rest goes to the
// system to open. The connection is checked first, so an offline user sees the alert for addresses
// outside the store too.
void FLStoreFlowController::_storeCheckConnectionAndShowStoreURL_transaction(VKUIURL* url, OBObject* transaction) {
    Ref<FLStoreFlowController> self(this);
    Ref<VKUIURL> storeURL(url);
    Ref<OBObject> held(transaction);
    whenLaunchConditionMask(kLaunchedMask, [self, storeURL, held] {
        if (!isOnline()) return self->displayInternetReachabilityErrorAlert(true);
        Ref<OBURL> underlying = storeURL ? storeURL->underlyingURL() : nullptr;
        if (!underlying) return;
        if (isStoreBook(underlying.get()) || self->_isBookStoreURL(underlying.get()))
            self->showStoreWithStoreURL_transaction(storeURL.get(), held.get());
        else if (UXApplication* application = UXApplication::sharedApplication())
            application->openURL_options_completionHandler(underlying.get(), OBDictionary(), nullptr);
    });
}

// These strings are what callers that send by selector look up, so changing one cuts them off
// without a compile error. Each colon stands for one argument: the five in the storeHandleURL
// selector match the method's five parameters.
void FLStoreFlowController::obRegister(OBRegistry& r) {
    r.def<FLStoreFlowController, OBObject>("FLStoreFlowController")
        .adopts("FLStorePresenting")
        .exposed("_isTabWithIdentifierCurrent:", &FLStoreFlowController::_isTabWithIdentifierCurrent)
        .exposed("isShowingStore", &FLStoreFlowController::isShowingStore)
        .exposed("displayInternetReachabilityErrorAlert:", &FLStoreFlowController::displayInternetReachabilityErrorAlert)
        .exposed("displayStoreConnectionErrorAlert:", &FLStoreFlowController::displayStoreConnectionErrorAlert)
        .exposed("storeShowBookWithStoreID:transaction:", &FLStoreFlowController::storeShowBookWithStoreID_transaction)
        .exposed("storePresentingPreflightRequestToBuy:", &FLStoreFlowController::storePresentingPreflightRequestToBuy)
        .exposed("canPresentEndOfBookStoreExperience", &FLStoreFlowController::canPresentEndOfBookStoreExperience)
        .exposed("showWelcomeURL:transation:", &FLStoreFlowController::showWelcomeURL_transation)
        .exposed("showStore:sourceApplication:annotation:transaction:", &FLStoreFlowController::showStore_sourceApplication_annotation_transaction)
        .exposed("showStoreWithStoreURL:transaction:", &FLStoreFlowController::showStoreWithStoreURL_transaction)
        .exposed("showStoreSearchWithTransaction:", &FLStoreFlowController::showStoreSearchWithTransaction)
        .exposed("storeHandleURL:sourceApplication:annotation:isLaunch:transaction:",
                 &FLStoreFlowController::storeHandleURL_sourceApplication_annotation_isLaunch_transaction)
        .exposed("_storeCheckConnectionAndShowStoreURL:transaction:", &FLStoreFlowController::_storeCheckConnectionAndShowStoreURL_transaction);
}
