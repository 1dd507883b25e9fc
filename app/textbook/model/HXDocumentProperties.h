/*
 * Holds the book-wide values of one open textbook as a persistent model object. Most setters go
 * through one private helper that calls the base class's willModify before writing, while the flow
 * and paginated types are assigned directly. Getters change nothing, and those that return a const
 * reference expose the live field, so a kept reference sees later changes. The default
 * presentation is worked out from the two types at each call and is not stored.
 */
#pragma once
// The book-wide facts of an open textbook: its presentation types (flow,
// paginated, chapter browser), package format version, locale, book version,
// intro media, the package paths of its search and equation resources and its
// image-thinning record. Made with the root, filled by the importer.

#include "app/textbook/model/HXPresentationType.h"
#include "platform/core/OBDate.h"
#include "platform/core/OBValue.h"
#include "platform/frameworks/rvreading/persistence/RVPObject.h"

#include <string>

class OBRegistry;

class HXDocumentProperties : public RVPObject {
public:
    // "initWithContext:"
    static Ref<HXDocumentProperties> makeWithContext(RVPObjectContext* context) {
        // The constructor is private, so code outside the class gets its instances here, already
        // owned by a Ref.
        return adopt(new HXDocumentProperties(context));
    }

    // The two types are plain fields the importer sets before reading.
    const Ref<HXPresentationType>& flowPresentationType() const noexcept { return _flow; }
    // Assigned without willModify, unlike the setters below that are built on store.
    void setFlowPresentationType(Ref<HXPresentationType> type) { _flow = std::move(type); }
    const Ref<HXPresentationType>& paginatedPresentationType() const noexcept { return _paginated; }
    void setPaginatedPresentationType(Ref<HXPresentationType> type) { _paginated = std::move(type); }
    // The paginated type when there is one, else the flow type.
    Ref<HXPresentationType> defaultPresentationType() const { return _paginated ? _paginated : _flow; }

    const Ref<HXPresentationType>& chapterBrowserPagePresentationType() const noexcept { return _chapterBrowser; }
    void setChapterBrowserPagePresentationType(Ref<HXPresentationType> type) { store(_chapterBrowser, std::move(type)); }
    const std::string& bookLocale() const noexcept { return _bookLocale; }  // a locale identifier
    void setBookLocale(std::string locale) { store(_bookLocale, std::move(locale)); }
    double orivanePubVersion() const noexcept { return _orivanePubVersion; }
    void setOrivanePubVersion(double version) { store(_orivanePubVersion, version); }
    // "bookVersion": the book's own version object (made above the model), retained.
    const Ref<OBObject>& bookVersion() const noexcept { return _bookVersion; }
    // Held as a plain OBObject, so a reader has to cast it or ask it by selector.
    void setBookVersion(Ref<OBObject> version) { store(_bookVersion, std::move(version)); }
    const std::string& introMediaUrl() const noexcept { return _introMediaUrl; }
    void setIntroMediaUrl(std::string url) { store(_introMediaUrl, std::move(url)); }
    bool introMediaIsVideo() const noexcept { return _introMediaIsVideo; }
    void setIntroMediaIsVideo(bool video) { store(_introMediaIsVideo, video); }
    const std::string& searchIndexEntry() const noexcept { return _searchIndexEntry; }
    void setSearchIndexEntry(std::string entry) { store(_searchIndexEntry, std::move(entry)); }
    const std::string& searchRefTextEntry() const noexcept { return _searchRefTextEntry; }
    void setSearchRefTextEntry(std::string entry) { store(_searchRefTextEntry, std::move(entry)); }
    const std::string& equationEnvironmentEntry() const noexcept { return _equationEnvironmentEntry; }
    void setEquationEnvironmentEntry(std::string entry) { store(_equationEnvironmentEntry, std::move(entry)); }
    bool wasThinned() const noexcept { return _wasThinned; }
    void setWasThinned(bool thinned) { store(_wasThinned, thinned); }
    const OBDictionary& originalAssetSizes() const noexcept { return _originalAssetSizes; }
    void setOriginalAssetSizes(OBDictionary sizes) { store(_originalAssetSizes, std::move(sizes)); }
    const OBDictionary& thinnedAssetSizes() const noexcept { return _thinnedAssetSizes; }
    void setThinnedAssetSizes(OBDictionary sizes) { store(_thinnedAssetSizes, std::move(sizes)); }
    bool isPreview() const noexcept { return _isPreview; }
    void setIsPreview(bool preview) { store(_isPreview, preview); }
    const OBDate& modificationDate() const noexcept { return _modificationDate; }
    void setModificationDate(OBDate date) { store(_modificationDate, date); }

    static void obRegister(OBRegistry&);

private:
    explicit HXDocumentProperties(RVPObjectContext* context) : RVPObject(context) {}
    // T is deduced from both arguments, so the value must have exactly the field's type: a string
    // literal for a std::string field does not compile here. The setters' typed parameters do such
    // conversions first. Equal values are not filtered out, so writing the same value again still
    // calls willModify.
    template <class T>
    void store(T& field, T value) {
        // Runs while the field still holds its old value; after the assignment the base class
        // could no longer see what is being replaced.
        willModify();
        field = std::move(value);
    }

    Ref<HXPresentationType> _flow, _paginated, _chapterBrowser;
    std::string _bookLocale;
    // Numbers and flags start at 0 and false and strings start empty, so a value that was not set
    // reads the same as one set to that default.
    double _orivanePubVersion = 0;
    Ref<OBObject> _bookVersion;
    std::string _introMediaUrl;
    bool _introMediaIsVideo = false;
    std::string _searchIndexEntry, _searchRefTextEntry, _equationEnvironmentEntry;
    bool _wasThinned = false;
    OBDictionary _originalAssetSizes, _thinnedAssetSizes;
    bool _isPreview = false;
    OBDate _modificationDate;
};
