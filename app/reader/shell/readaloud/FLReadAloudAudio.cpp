/*
 * Decides whether a read-aloud audio reference may be played and turns it into a URL, either a web
 * address or an existing file inside the book's folder. It also checks clip times, holds the log
 * and announces playback.
 */
#include "app/reader/shell/readaloud/FLReadAloudAudio.h"

#include "app/mediacore/media/FLMediaNotifications.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBURL.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

// A scheme is letters, digits, "+", "-" and "." before the first ":" (and before any "/").
bool hasScheme(std::string_view href) {
    // A colon after a slash belongs to a path, so "audio/a:1.mp3" has no scheme, but "a:1.mp3"
    // counts as having one and is refused later.
    const size_t colon = href.find(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    const size_t slash = href.find('/');
    return slash == std::string_view::npos || colon < slash;
}

bool climbs(const fs::path& path) {
    // Compares whole path parts, so "a..b" passes while "x/../y" is refused even though it stays
    // in the folder.
    for (const fs::path& part : path)
        if (part == "..") return true;
    return false;
}

bool isInside(const fs::path& folder, const fs::path& path) {
    // Comparing part by part keeps "/books/ab" from counting as inside "/books/a". Both paths must
    // already be canonical.
    auto [f, p] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return f == folder.end();
}

}  // namespace

Ref<OBURL> FLReadAloudAudio::urlForHref(const std::string& bookFolder, const std::string& href, std::string* refusal) {
    auto refuse = [&](const char* why) -> Ref<OBURL> {
        // The reason is written only on failure; on success the caller's string is left untouched.
        if (refusal) *refusal = why;
        return nullptr;
    };
    if (href.empty()) return refuse("no audio");
    if (href.find('\0') != std::string::npos) return refuse("a path with a NUL");
    if (hasScheme(href)) {
        if (!startsWithNoCase(href, "http://") && !startsWithNoCase(href, "https://")) return refuse("a scheme other than http(s)");
        Ref<OBURL> url = OBURL::URLWithString(href);
        return url ? url : refuse("an address that does not parse");
    }
    if (bookFolder.empty()) return refuse("a book without a folder");
    const fs::path given(href);
    if (climbs(given)) return refuse("a path climbing out of the book");
    std::error_code error;
    // canonical() resolves links and needs the path to exist; passing the error code keeps it from
    // throwing.
    const fs::path folder = fs::canonical(bookFolder, error);
    if (error) return refuse("a book folder that cannot be read");
    const fs::path file = fs::canonical(given.is_absolute() ? given : folder / given, error);
    if (error) return refuse("a file that is missing");
    // Checked on the resolved path, so a link within the book that leads elsewhere is refused. An
    // absolute href passes if it resolves into the folder.
    if (!isInside(folder, file)) return refuse("a link out of the book");
    if (!fs::is_regular_file(file, error)) return refuse("no file");
    return OBURL::fileURLWithPath(file.string());
}

const OBLog& FLReadAloudAudio::log() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("reader", "readaloud");
    return *log;
}

bool FLReadAloudAudio::isPlayableClip(double begin, double end) {
    if (!std::isfinite(begin) || !std::isfinite(end) || begin < 0 || end < 0) return false;
    // An end of 0 passes with any valid begin: (5, 0) is playable, (5, 5) is not.
    return end == 0 || end > begin;
}

void FLReadAloudAudio::postMediaWillPlay(OBObject* player) {
    OBNotificationCenter::defaultCenter()->postNotificationName_object(FLMediaWillPlayNotification, player);
}
