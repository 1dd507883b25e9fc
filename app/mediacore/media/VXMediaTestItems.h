#pragma once
// Small item and chapter classes for the chaptered player's tests and its
// benchmark, and a media delegate that writes down what it hears.

#include "app/mediacore/media/VXMediaChapter.h"
#include "app/mediacore/media/VXMediaItem.h"
#include "app/mediacore/media/VXMediaPlayer.h"
#include "platform/core/OBDate.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/ui/UXImage.h"

#include <optional>
#include <string>
#include <vector>

using Strings = std::vector<std::string>;

// The lines that start with the prefix, in order.
inline Strings linesStartingWith(const Strings& lines, std::string_view prefix) {
    // An empty prefix matches every line, and the lines are copied, so the result stays valid
    // while the source goes on growing.
    Strings out;
    for (const auto& l : lines)
        if (l.starts_with(prefix)) out.push_back(l);
    return out;
}

// A chapter whose title, time ranges, file, type and opening date are real state. The other
// answers are constants, there so that the class is concrete and answers the whole protocol.
class TChapter : public OBObject, public VXMediaChapter {
public:
    // The two ranges share one length but have their own starts, so a chapter can lie at 60 s on
    // the item's timeline and at 0 s in its own file. Type 0, the default, is what
    // TItem::timeChapters picks out.
    static Ref<TChapter> make(std::string title, double mediaStart, double length, Ref<OBURL> file, double assetStart, int32_t type = 0) {
        Ref<TChapter> c = adopt(new TChapter);
        c->_title = std::move(title);
        // Times are held in units of 1/1000 s: a start of 1.5 becomes 1500 units. Finer fractions
        // than a millisecond cannot be kept.
        c->_media = {OBMediaTime::makeWithSeconds(mediaStart, 1000), OBMediaTime::makeWithSeconds(length, 1000)};
        c->_asset = {OBMediaTime::makeWithSeconds(assetStart, 1000), OBMediaTime::makeWithSeconds(length, 1000)};
        c->_file = std::move(file);
        c->_type = type;
        return c;
    }
    Ref<OBObject> artworkCatalogForTime(double) const override { return nullptr; }
    void incrementPlayCountForPlayingToEnd() override {}
    // Always false and without effect, so play counts cannot be observed through this class.
    bool incrementPlayCountForStopTime(double) override { return false; }
    std::string title() const override { return _title; }
    std::string customTitle() const override { return ""; }
    std::string bookTitle() const override { return ""; }
    Ref<UXImage> artwork() const override { return nullptr; }
    OBMediaTimeRange mediaTimeRange() const override { return _media; }
    OBMediaTimeRange assetTimeRange() const override { return _asset; }
    Ref<OBURL> assetURL() const override { return _file; }
    Ref<OBURL> externalURL() const override { return nullptr; }
    int32_t type() const override { return _type; }
    int32_t metadataType() const override { return 0; }
    bool hasAlternateArtwork() const override { return false; }
    OBDate dateLastOpened() const override { return _opened; }
    void setDateLastOpened(OBDate date) override { _opened = date; }
    // The id is the character code of the title's first letter: "Beta" gives 66 and an empty title
    // gives 0. Chapters that must be told apart by id therefore need titles with different first
    // letters, since "One" and "Outro" both give 79.
    OBValue persistentID() const override { return OBValue(int64_t(_title.empty() ? 0 : _title[0])); }
    uint64_t albumTrackNumber() const override { return 0; }
    uint64_t albumTrackCount() const override { return 0; }

private:
    std::string _title;
    OBMediaTimeRange _media, _asset;
    Ref<OBURL> _file;
    int32_t _type = 0;
    OBDate _opened;
};

// An item over a fixed list of chapters. Only the duration and the bookmark can change after it is
// made; the current time and the user info accept a value and drop it.
class TItem : public OBObject, public VXMediaItem {
public:
    // The chapters must not be null, because timeChapters calls type() on each of them without a
    // check. The file may be left out, in which case assetURL answers null.
    static Ref<TItem> make(std::string title, double duration, std::vector<Ref<TChapter>> chapters, Ref<OBURL> file = nullptr) {
        Ref<TItem> i = adopt(new TItem);
        i->_title = std::move(title);
        i->_duration = duration;
        // Copied one at a time because a vector of Ref<TChapter> does not convert to the vector of
        // Ref<OBObject> that the protocol returns.
        for (auto& c : chapters) i->_chapters.push_back(c);
        i->_file = std::move(file);
        return i;
    }
    std::string title() const override { return _title; }
    std::string author() const override { return "An Author"; }
    Ref<UXImage> artwork() const override { return nullptr; }
    Ref<OBURL> assetURL() const override { return _file; }
    std::optional<OBDictionary> nowPlayingInfo() const override { return std::nullopt; }
    // Reads the public bookmark field, which a test sets directly since the protocol has no setter
    // for it.
    double bookmarkTime() const override { return bookmark; }
    double duration() const override { return _duration; }
    void setDuration(double d) override { _duration = d; }
    // Stays 0 whatever setCurrentTime was given, so a test cannot read the position back from the
    // item.
    double currentTime() const override { return 0; }
    void setCurrentTime(double) override {}
    OBDictionary userInfo() const override { return {}; }
    void setUserInfo(OBDictionary) override {}
    std::vector<Ref<OBObject>> chapters() const override { return _chapters; }
    // Keeps the chapters of type 0 in their original order: types 0, 1, 0 yield the first and the
    // third. The list is built anew on each call. The cast holds because make is the only place
    // that fills _chapters, and it takes nothing but TChapter.
    std::vector<Ref<OBObject>> timeChapters() const override {
        std::vector<Ref<OBObject>> out;
        for (const auto& c : _chapters)
            if (static_cast<TChapter*>(c.get())->type() == 0) out.push_back(c);
        return out;
    }
    std::vector<Ref<OBObject>> metadataChapters() const override { return {}; }
    OBDate dateLastOpened() const override { return OBDate(); }
    double bookmark = 0;

private:
    std::string _title;
    double _duration = 0;
    std::vector<Ref<OBObject>> _chapters;
    Ref<OBURL> _file;
};

// Each callback but one becomes a line that begins with its own word, so a test can check both the
// content and the order of what was heard. The lines are never cleared here; a test that wants a
// fresh start empties the public vector itself.
class TMediaRecorder : public OBObject, public VXMediaPlayerDelegate {
public:
    // The chapter must be a non-null TChapter, unlike the item and the error below, for which null
    // is allowed.
    void mediaPlayer_chapterStarted(VXMediaPlayer*, OBObject* c) override { note("chapter " + static_cast<TChapter*>(c)->title()); }
    void mediaPlayerStateChanged(VXMediaPlayer*) override { note("mstate"); }
    // A null error is written as "merror 0", so it reads the same as an error whose code is 0.
    void mediaPlayerErrorDidOccur_error(VXMediaPlayer*, OBError* e) override { note("merror " + std::to_string(e ? e->code() : 0)); }
    // A null item means that nothing is current any more and is written as "item none".
    void mediaPlayer_currentItemChanged(VXMediaPlayer*, OBObject* i) override {
        note("item " + (i ? static_cast<TItem*>(i)->title() : std::string("none")));
    }
    // Counted instead of written down, so these changes do not show up between the lines whose
    // order a test compares.
    void mediaPlayer_nowPlayingInfoChanged(VXMediaPlayer*, const OBValue&) override { ++nowPlaying; }
    void playerCurrentItemEnded(VXAVPlayer*) override { note("ended"); }

    // Matches by prefix alone: "item" picks the item lines, while "m" would pick both "mstate" and
    // "merror" lines.
    Strings heard(std::string_view prefix) const { return linesStartingWith(lines, prefix); }
    Strings lines;
    int nowPlaying = 0;

    // May be called at the start of every test: the initializer of a local static runs once, even
    // with several threads, and later calls do nothing.
    static void registerClasses() {
        static bool once = [] {
            OBRegistry& r = OBRegistry::shared();
            // The exposed names cover each required message of VXMediaChapter, so
            // VXUnansweredRequiredMessages finds nothing missing. A message added to the protocol
            // has to be added here as well, because the C++ override alone does not answer it by
            // name.
            r.def<TChapter, OBObject>("TChapter")
                .factory(nullptr)
                .adopts("VXMediaChapter")
                .exposed("artworkCatalogForTime:", &TChapter::artworkCatalogForTime)
                .exposed("incrementPlayCountForPlayingToEnd", &TChapter::incrementPlayCountForPlayingToEnd)
                .exposed("incrementPlayCountForStopTime:", &TChapter::incrementPlayCountForStopTime)
                .exposed("title", &TChapter::title)
                .exposed("customTitle", &TChapter::customTitle)
                .exposed("bookTitle", &TChapter::bookTitle)
                .exposed("artwork", &TChapter::artwork)
                .exposed("mediaTimeRange", &TChapter::mediaTimeRange)
                .exposed("assetTimeRange", &TChapter::assetTimeRange)
                .exposed("assetURL", &TChapter::assetURL)
                .exposed("externalURL", &TChapter::externalURL)
                .exposed("type", &TChapter::type)
                .exposed("metadataType", &TChapter::metadataType)
                .exposed("hasAlternateArtwork", &TChapter::hasAlternateArtwork)
                .exposed("dateLastOpened", &TChapter::dateLastOpened)
                .exposed("setDateLastOpened:", &TChapter::setDateLastOpened)
                .exposed("persistentID", &TChapter::persistentID)
                .exposed("albumTrackNumber", &TChapter::albumTrackNumber)
                .exposed("albumTrackCount", &TChapter::albumTrackCount);
            // Matches the required messages of VXMediaItem one for one, under the same rule as the
            // chapter above.
            r.def<TItem, OBObject>("TItem")
                .factory(nullptr)
                .adopts("VXMediaItem")
                .exposed("title", &TItem::title)
                .exposed("author", &TItem::author)
                .exposed("artwork", &TItem::artwork)
                .exposed("assetURL", &TItem::assetURL)
                .exposed("nowPlayingInfo", &TItem::nowPlayingInfo)
                .exposed("bookmarkTime", &TItem::bookmarkTime)
                .exposed("duration", &TItem::duration)
                .exposed("setDuration:", &TItem::setDuration)
                .exposed("currentTime", &TItem::currentTime)
                .exposed("setCurrentTime:", &TItem::setCurrentTime)
                .exposed("userInfo", &TItem::userInfo)
                .exposed("setUserInfo:", &TItem::setUserInfo)
                .exposed("chapters", &TItem::chapters)
                .exposed("timeChapters", &TItem::timeChapters)
                .exposed("metadataChapters", &TItem::metadataChapters)
                .exposed("dateLastOpened", &TItem::dateLastOpened);
            // The selector names carry a colon per argument, while the C++ names use underscores;
            // a wrong colon makes a different selector, which a sender by name would not reach.
            r.def<TMediaRecorder, OBObject>("TMediaRecorder")
                .adopts("VXMediaPlayerDelegate")
                .exposed("mediaPlayer:chapterStarted:", &TMediaRecorder::mediaPlayer_chapterStarted)
                .exposed("mediaPlayerStateChanged:", &TMediaRecorder::mediaPlayerStateChanged)
                .exposed("mediaPlayerErrorDidOccur:error:", &TMediaRecorder::mediaPlayerErrorDidOccur_error)
                .exposed("mediaPlayer:currentItemChanged:", &TMediaRecorder::mediaPlayer_currentItemChanged)
                .exposed("mediaPlayer:nowPlayingInfoChanged:", &TMediaRecorder::mediaPlayer_nowPlayingInfoChanged)
                .exposed("playerCurrentItemEnded:", &TMediaRecorder::playerCurrentItemEnded);
            return true;
        }();
        (void)once;
    }

private:
    void note(std::string line) { lines.push_back(std::move(line)); }
};
