/*
 * Keeps the study options as booleans in the book's defaults and holds no copy of them, so each
 * getter reads the store afresh. Setters pass their writes to changeShuffle or changeFilters,
 * which put them between a will and a did message to the observers. Filter messages do not say
 * which filter changed, so an observer has to read the options again. The style table links a
 * style number to its key and name, and supplies the style keys for the first values registered at
 * creation.
 */
#include "HXStudyOptions.h"

#include "HXStudyOptionsObserver.h"

#include "app/textbook/model/HXBookUserDefaults.h"
#include "app/textbook/model/HXUtilities.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/frameworks/rvutility/RVUMutablePointerSet.h"

#include <utility>
#include <vector>

OB_REGISTERS(HXStudyOptions);

// Row order is not style order: row 0 is style 3. Find a style by its style field, not by index.
// The keys are what a reader's choices are stored under, so renaming one loses the choice kept
// under the old name.
const std::array<HXStudyOptions::StyleEntry, 6>& HXStudyOptions::styleTable() {
    static const std::array<StyleEntry, 6> table{{
        {3, "HXStudyOptionsShouldShowYellowHighlight", "Yellow"},
        {1, "HXStudyOptionsShouldShowGreenHighlight", "Green"},
        {2, "HXStudyOptionsShouldShowBlueHighlight", "Blue"},
        {4, "HXStudyOptionsShouldShowPinkHighlight", "Pink"},
        {5, "HXStudyOptionsShouldShowPurpleHighlight", "Purple"},
        {6, "HXStudyOptionsShouldShowUnderlineHighlight", "Underline"},
    }};
    return table;
}

// Entry i belongs to row i of styleTable(), so entry 0 is the localized "Yellow", the name of
// style 3. Both arrays must keep the same length and order.
const std::array<std::string, 6>& HXStudyOptions::styleNames() {
    static const std::array<std::string, 6> names = [] {
        std::array<std::string, 6> out;
        for (size_t i = 0; i < out.size(); ++i) out[i] = HXLocalizedString(styleTable()[i].name);
        return out;
    }();
    return names;
}

namespace {
// Null for a number outside the table, such as 0 or 7. Callers must test for it, because
// boolForKey and setBoolForKey build a std::string from the key.
const char* keyForStyle(int32_t style) {
    for (const auto& entry : HXStudyOptions::styleTable())
        if (entry.style == style) return entry.key;
    return nullptr;
}
}  // namespace

Ref<HXStudyOptions> HXStudyOptions::makeWithUserDefaults(HXBookUserDefaults* userDefaults) {
    if (!userDefaults) {
        RVU_ASSERT_FAILURE("-[HXStudyOptions initWithUserDefaults:]", "invalid nil value for '%s'", "userDefaults");
        return {};
    }
    Ref<HXStudyOptions> options = adopt(new HXStudyOptions());
    options->_userDefaults = Ref<HXBookUserDefaults>(userDefaults);
    options->_observers = RVUMutablePointerSet::make();
    // Done before the object is handed out, so the first getter call already finds a value for
    // every key.
    options->p_registerDefaults();
    return options;
}

// Defined here, where the types held by the two Refs are complete; the header only
// forward-declares them.
HXStudyOptions::~HXStudyOptions() = default;

// The book's first values: the built-in ones, each replaced by an application-wide value of the same key.
void HXStudyOptions::p_registerDefaults() {
    // Shuffling starts off and everything else on. With the six styles added below, nine keys are
    // registered.
    std::vector<std::pair<const char*, bool>> first{{kShuffleKey, false}, {kShowAnnotationsKey, true}, {kShowVocabularyKey, true}};
    for (const auto& entry : styleTable()) first.emplace_back(entry.key, true);
    OBUserDefaults* application = _userDefaults->applicationDefaults();
    OBDictionary defaults;
    for (const auto& [key, on] : first) {
        OBValue wide = application->objectForKey(key);
        // If the application has true for the shuffle key, true is registered in place of the
        // built-in false; if it has nothing, false is. The application's values are read at this
        // moment only, when the options are made.
        defaults.set(key, wide.isNull() ? OBValue(on) : wide);
    }
    _userDefaults->registerDefaults(defaults);
}

bool HXStudyOptions::boolForKey(const char* key) const { return _userDefaults->boolForKey(std::string(key)); }

void HXStudyOptions::setBoolForKey(bool on, const char* key) { _userDefaults->setBool_forKey(on, std::string(key)); }

void HXStudyOptions::tellObservers(void (HXStudyOptionsObserver::*message)(HXStudyOptions*)) {
    // An observer may drop the last outside reference to these options while it is being told;
    // this one keeps them alive until the loop ends.
    Ref<HXStudyOptions> keep(this);
    for (const Ref<OBObject>& o : _observers->allObjects())
        if (auto* observer = dynamic_cast<HXStudyOptionsObserver*>(o.get())) (observer->*message)(this);
}

// All three steps run synchronously: an observer that reads shuffle() in the will message gets the
// old value, and in the did message the new one. The change has run by the time this returns, so
// callers may capture by reference.
void HXStudyOptions::changeShuffle(const std::function<void()>& change) {
    tellObservers(&HXStudyOptionsObserver::studyOptionsWillChangeShuffle);
    change();
    tellObservers(&HXStudyOptionsObserver::studyOptionsDidChangeShuffle);
}

// One pair of messages covers all the writes made inside the change, however many keys it touches.
// Put writes that belong together into one call.
void HXStudyOptions::changeFilters(const std::function<void()>& change) {
    tellObservers(&HXStudyOptionsObserver::studyOptionsWillChangeFilterOptions);
    change();
    tellObservers(&HXStudyOptionsObserver::studyOptionsDidChangeFilterOptions);
}

bool HXStudyOptions::shuffle() const { return boolForKey(kShuffleKey); }

void HXStudyOptions::setShuffle(bool on) {
    changeShuffle([&] { setBoolForKey(on, kShuffleKey); });
}

bool HXStudyOptions::showAnnotations() const { return boolForKey(kShowAnnotationsKey); }

void HXStudyOptions::setShowAnnotations(bool on) {
    changeFilters([&] { setBoolForKey(on, kShowAnnotationsKey); });
}

bool HXStudyOptions::showVocabulary() const { return boolForKey(kShowVocabularyKey); }

void HXStudyOptions::setShowVocabulary(bool on) {
    changeFilters([&] { setBoolForKey(on, kShowVocabularyKey); });
}

// Looks at the style's own key only. A style can be on while showAnnotations() is off, so a caller
// that wants both conditions has to ask both.
bool HXStudyOptions::shouldShowAnnotationStyle(int32_t style) const {
    const char* key = keyForStyle(style);
    return key && boolForKey(key);
}

void HXStudyOptions::setStyle(int32_t style, bool on) {
    changeFilters([&] {
        if (const char* key = keyForStyle(style)) setBoolForKey(on, key);
    });
}

void HXStudyOptions::showAnnotationStyle(int32_t style) { setStyle(style, true); }

void HXStudyOptions::hideAnnotationStyle(int32_t style) { setStyle(style, false); }

// One style that is off is enough for false. Neither the annotations filter nor the vocabulary
// filter is considered.
bool HXStudyOptions::shouldShowAllAnnotationStyles() const {
    for (const auto& entry : styleTable())
        if (!boolForKey(entry.key)) return false;
    return true;
}

// Writes six keys inside one change, so observers hear one pair of messages; calling setStyle for
// each row would send six.
void HXStudyOptions::setAllStyles(bool on) {
    changeFilters([&] {
        for (const auto& entry : styleTable()) setBoolForKey(on, entry.key);
    });
}

void HXStudyOptions::showAllAnnotationStyles() { setAllStyles(true); }

void HXStudyOptions::hideAllAnnotationStyles() { setAllStyles(false); }

void HXStudyOptions::showAll() {
    // Writes the eight keys directly. Going through setShowAnnotations, setShowVocabulary and
    // showAllAnnotationStyles would send three pairs of messages and let observers see the states
    // in between.
    changeFilters([&] {
        setBoolForKey(true, kShowAnnotationsKey);
        setBoolForKey(true, kShowVocabularyKey);
        for (const auto& entry : styleTable()) setBoolForKey(true, entry.key);
    });
}

void HXStudyOptions::addObserver(OBObject* observer) {
    if (!observer) {
        RVU_ASSERT_FAILURE("-[HXStudyOptions addObserver:]", "invalid nil value for '%s'", "observer");
        return;
    }
    _observers->addObject(observer);
}

void HXStudyOptions::removeObserver(OBObject* observer) {
    if (!observer) {
        RVU_ASSERT_FAILURE("-[HXStudyOptions removeObserver:]", "invalid nil value for '%s'", "observer");
        return;
    }
    _observers->removeObject(observer);
}

// Callers by name depend on these selector strings, so renaming a C++ method must leave them as
// they are. The factory is empty because options need a book's defaults, which
// makeWithUserDefaults takes.
void HXStudyOptions::obRegister(OBRegistry& r) {
    using C = HXStudyOptions;
    r.protocol("HXStudyOptionsObserver")
        .required<void(OBObject*)>("studyOptionsWillChangeShuffle:")
        .required<void(OBObject*)>("studyOptionsDidChangeShuffle:")
        .required<void(OBObject*)>("studyOptionsWillChangeFilterOptions:")
        .required<void(OBObject*)>("studyOptionsDidChangeFilterOptions:");
    r.def<C, OBObject>("HXStudyOptions")
        .factory({})
        .ivar("_userDefaults", &C::_userDefaults)
        .ivar("_observers", &C::_observers)
        .exposed("shuffle", &C::shuffle)
        .exposed("setShuffle:", &C::setShuffle)
        .exposed("showAnnotations", &C::showAnnotations)
        .exposed("setShowAnnotations:", &C::setShowAnnotations)
        .exposed("showVocabulary", &C::showVocabulary)
        .exposed("setShowVocabulary:", &C::setShowVocabulary)
        .exposed("shouldShowAnnotationStyle:", &C::shouldShowAnnotationStyle)
        .exposed("showAnnotationStyle:", &C::showAnnotationStyle)
        .exposed("hideAnnotationStyle:", &C::hideAnnotationStyle)
        .exposed("shouldShowAllAnnotationStyles", &C::shouldShowAllAnnotationStyles)
        .exposed("showAllAnnotationStyles", &C::showAllAnnotationStyles)
        .exposed("hideAllAnnotationStyles", &C::hideAllAnnotationStyles)
        .exposed("showAll", &C::showAll)
        .exposed("addObserver:", &C::addObserver)
        .exposed("removeObserver:", &C::removeObserver);
}
