#pragma once
// An audio or video element, played by the media layer's player. Its source is
// its src, else its first source child's, resolved against the document: only
// of the page's own scheme, a book scheme (handed to the player as the file
// the book resolver names) or, from a file page, file. Events ("play",
// "playing", "pause", "timeupdate", "ended", "error", "webkitbeginfullscreen",
// "webkitendfullscreen") are dispatched on the main queue in the order their
// causes happened; a refused source or a player error ends as "error".
#include "platform/web/dom/DOMHTMLElement.h"
#include <functional>
#include <string>
#include <vector>

class OBPlayer;
class OBURL;

inline constexpr std::string_view DOMHTMLMediaElementDidEnterFullscreenNotification = "DOMHTMLMediaElementDidEnterFullscreenNotification";
inline constexpr std::string_view DOMHTMLMediaElementDidExitFullscreenNotification = "DOMHTMLMediaElementDidExitFullscreenNotification";
// Object: the element, as a paused element is about to start.
inline constexpr std::string_view DOMHTMLMediaElementWillPlayNotification = "DOMHTMLMediaElementWillPlayNotification";

class DOMHTMLMediaElement : public DOMHTMLElement {
public:
    static constexpr double kTimeUpdateInterval = 0.25;  // seconds of media time between "timeupdate"s

    static Ref<DOMElement> make(DOMDocument* document, std::string_view ns, std::string local, std::string prefix);
    ~DOMHTMLMediaElement() override;

    // The file a book-scheme URL stands for (none: not a book's); the app sets it, once.
    using BookResolver = std::function<Ref<OBURL>(const OBURL& url)>;
    static void setBookResolver(BookResolver resolver);
    static void addBookScheme(std::string scheme);

    bool paused() const noexcept { return _paused; }
    bool ended() const noexcept { return _ended; }
    bool autoplay() const { return hasAttribute("autoplay"); }
    void setAutoplay(bool on) { setBooleanAttribute("autoplay", on); }
    double currentTime() const;
    void setCurrentTime(double seconds);
    // NaN until the media's duration is known.
    double duration() const;
    // The URL the player plays, empty before a load or after a refusal.
    const std::string& currentSrc() const noexcept { return _currentSrc; }
    // The media layer's error code of the last failure (0 none).
    int64_t errorCode() const noexcept { return _errorCode; }
    bool webkitDisplayingFullscreen() const noexcept { return _fullscreen; }

    void play();
    void pause();
    void load();
    void webkitEnterFullscreen();
    void webkitExitFullScreen();
    // Starts playing when the element asks for autoplay (the frame calls it once the page loaded).
    void autoplayIfAsked();
    // The player, once a source was loaded (video layers draw from it).
    OBPlayer* player() const noexcept { return _player.get(); }

    static void obRegister(OBRegistry&);

private:
    DOMHTMLMediaElement(DOMDocument* document, std::string_view ns, std::string local, std::string prefix);
    Ref<DOMNode> cloneShallow(DOMDocument* document) const override { return DOMElement::cloneShallow(document); }
    Ref<OBURL> chosenSource(std::string* refusal) const;
    bool ensurePlayer();
    void observePlayer();
    void stopObserving();
    void queueEvent(std::string type);
    void fail(int64_t code, const std::string& why);
    void playerRateChanged(float rate);
    void itemStatusChanged(int64_t status);

    Ref<OBPlayer> _player;
    // The player's and its item's observations, ended with the element or the next load.
    std::vector<Ref<OBObject>> _valueObservations;
    Ref<OBObject> _endObserver, _timeObserver;
    std::string _currentSrc;
    bool _paused = true, _ended = false, _fullscreen = false, _playingSent = false, _loadTried = false;
    int64_t _errorCode = 0;
};
