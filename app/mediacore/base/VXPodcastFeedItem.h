/*
 * Holds the values of one entry, which the parser sets one by one as elements end. Texts and the
 * date can be absent, but numbers and flags start at 0 and false, so for them a value not given
 * looks the same as a given zero or no. The setters check nothing; ranges are kept by the parser.
 */
#pragma once
// One entry of a podcast feed: an RSS item or an Atom entry. Texts the feed
// did not give are absent (none), not empty.

#include "platform/core/OBDate.h"
#include "platform/core/OBObject.h"

#include <cstdint>
#include <optional>
#include <string>

class OBRegistry;

class VXPodcastFeedItem : public OBObject {
public:
    using Text = std::optional<std::string>;
    // The constructor is private, so items are made here and live behind a Ref.
    static Ref<VXPodcastFeedItem> make() { return adopt(new VXPodcastFeedItem()); }

    const Text& author() const { return _author; }
    void setAuthor(Text v) { _author = std::move(v); }
    // The parser also stores 0 for a negative length, so 0 does not prove an empty file.
    uint64_t byteSize() const { return _byteSize; }
    void setByteSize(uint64_t v) { _byteSize = v; }
    const Text& category() const { return _category; }
    void setCategory(Text v) { _category = std::move(v); }
    double duration() const { return _duration; }
    void setDuration(double v) { _duration = v; }
    // The query part of the enclosure's address.
    const Text& enclosureParameterString() const { return _enclosureParameterString; }
    void setEnclosureParameterString(Text v) { _enclosureParameterString = std::move(v); }
    // For an RSS item the address is stored without its query, which goes into
    // enclosureParameterString. For an Atom entry it is stored whole and the parameter string
    // stays absent.
    const Text& enclosureURL() const { return _enclosureURL; }
    void setEnclosureURL(Text v) { _enclosureURL = std::move(v); }
    bool isExplicit() const { return _isExplicit; }
    void setIsExplicit(bool v) { _isExplicit = v; }
    const Text& guid() const { return _guid; }
    void setGuid(Text v) { _guid = std::move(v); }
    const Text& itemDescription() const { return _itemDescription; }
    void setItemDescription(Text v) { _itemDescription = std::move(v); }
    const Text& mimeType() const { return _mimeType; }
    void setMimeType(Text v) { _mimeType = std::move(v); }
    // Absent also when the feed gave a date that could not be read.
    const std::optional<OBDate>& pubDate() const { return _pubDate; }
    void setPubDate(std::optional<OBDate> v) { _pubDate = v; }
    const Text& title() const { return _title; }
    void setTitle(Text v) { _title = std::move(v); }
    // 0 means no usable number: the parser stores only 1 to 32767.
    uint32_t trackNum() const { return _trackNum; }
    void setTrackNum(uint32_t v) { _trackNum = v; }
    // A type identifier from the enclosure's extension.
    const Text& uti() const { return _uti; }
    void setUti(Text v) { _uti = std::move(v); }
    bool preferredCategoryFound() const { return _preferredCategoryFound; }
    void setPreferredCategoryFound(bool v) { _preferredCategoryFound = v; }

    static void obRegister(OBRegistry&);

private:
    VXPodcastFeedItem() = default;

    Text _author;
    uint64_t _byteSize = 0;
    Text _category;
    double _duration = 0;
    Text _enclosureParameterString;
    Text _enclosureURL;
    bool _isExplicit = false;
    Text _guid;
    Text _itemDescription;
    Text _mimeType;
    std::optional<OBDate> _pubDate;
    Text _title;
    uint32_t _trackNum = 0;
    Text _uti;
    bool _preferredCategoryFound = false;
};
