#pragma once
// Where a read-aloud clip's sound comes from, and whether its times can be played. Audio is the book's
// own: a path inside the book's folder, or a web address for remote sound. Everything else is refused,
// so a hostile book cannot make the reader open files outside itself.

#include "platform/core/OBObject.h"

#include <string>
#include <string_view>

class OBLog;
class OBURL;

class FLReadAloudAudio {
public:
    // The sound of `href` (a path from the book's root or inside its folder, or an http(s) address). None,
    // with the reason in `refusal`, for any other scheme, "..", a path outside the folder or leaving it
    // through a link, or a file that is missing.
    static Ref<OBURL> urlForHref(const std::string& bookFolder, const std::string& href, std::string* refusal);
    // A clip plays from `begin` to `end` (0: to the audio's end). Times that are not finite, negative, or
    // that end before they begin cannot be played.
    static bool isPlayableClip(double begin, double end);
    // Where read-aloud and the soundtrack report what they skip ("reader"/"readaloud").
    static const OBLog& log();
    // Tells the app's other media that this player is about to start (FLMediaWillPlayNotification).
    static void postMediaWillPlay(OBObject* player);
};
