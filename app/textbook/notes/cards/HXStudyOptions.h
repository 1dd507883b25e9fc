#pragma once
// Which cards the study deck shows and in which order, kept per book in the book's own defaults: highlight
// and note cards, each of the six highlight styles, glossary-term cards, and shuffling. A book starts from the
// application-wide values of the same keys, if any; its own values are never overwritten by them. Observers
// (held weakly) hear of every change before and after it. Main thread only.

#include "platform/core/OBObject.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

class HXBookUserDefaults;
class HXStudyOptionsObserver;
class OBRegistry;
class RVUMutablePointerSet;

class HXStudyOptions : public OBObject {
public:
    static constexpr const char* kShuffleKey = "HXStudyOptionsShouldShuffle";
    static constexpr const char* kShowAnnotationsKey = "HXStudyOptionsShouldShowAnnotations";
    static constexpr const char* kShowVocabularyKey = "HXStudyOptionsShouldShowVocabulary";

    struct StyleEntry {
        int32_t style;
        const char* key;
        const char* name;  // the display name's key in the engine's "Glimfin" table
    };
    // The six highlight styles in the order the options walk them.
    static const std::array<StyleEntry, 6>& styleTable();
    // The display name of each entry of styleTable(), looked up once per process.
    static const std::array<std::string, 6>& styleNames();

    // "initWithUserDefaults:": null (reported) without defaults.
    static Ref<HXStudyOptions> makeWithUserDefaults(HXBookUserDefaults* userDefaults);
    ~HXStudyOptions() override;

    HXBookUserDefaults* userDefaults() const noexcept { return _userDefaults.get(); }

    bool shuffle() const;
    void setShuffle(bool on);
    bool showAnnotations() const;
    void setShowAnnotations(bool on);
    bool showVocabulary() const;
    void setShowVocabulary(bool on);

    // NO for a style outside the table.
    bool shouldShowAnnotationStyle(int32_t style) const;
    // A style outside the table stores nothing; the observers still hear of it.
    void showAnnotationStyle(int32_t style);
    void hideAnnotationStyle(int32_t style);
    bool shouldShowAllAnnotationStyles() const;
    void showAllAnnotationStyles();
    void hideAllAnnotationStyles();
    // Every filter on (annotations, vocabulary, all styles); shuffling stays as it is.
    void showAll();

    // Null is reported and changes nothing. The observer must adopt HXStudyOptionsObserver.
    void addObserver(OBObject* observer);
    void removeObserver(OBObject* observer);

    static void obRegister(OBRegistry&);

private:
    HXStudyOptions() = default;
    void p_registerDefaults();
    bool boolForKey(const char* key) const;
    void setBoolForKey(bool on, const char* key);
    void setStyle(int32_t style, bool on);
    void setAllStyles(bool on);
    // Runs the change between the will and did notifications of shuffling or of the filters.
    void changeShuffle(const std::function<void()>& change);
    void changeFilters(const std::function<void()>& change);
    void tellObservers(void (HXStudyOptionsObserver::*message)(HXStudyOptions*));

    Ref<HXBookUserDefaults> _userDefaults;
    Ref<RVUMutablePointerSet> _observers;
};
