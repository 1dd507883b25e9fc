#pragma once
// Fonts that books bring: one registry for the process ("sharedInstance"). A
// font is registered for a family in a group (a book's uniquifier) from a file
// inside the book's folder, and loaded, at once or on a background queue that
// can be paused while a book opens, into the group's own font engine, so one
// book's fonts never stand for another's or for an installed face.
//
// Book files are outside input: only regular files whose real path lies inside
// the folder given (no link leads out), of at most the engine's size, and at
// most kMaximumFontsPerGroup a group, are read; a file the engine refuses is
// skipped and logged.

#include "platform/core/OBObject.h"
#include "platform/draw/GFFont.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class GFPangoFontEngine;
class OBDispatchQueue;
class OBRegistry;

class RVWPLoadableFonts : public OBObject {
public:
    static constexpr size_t kMaximumFontsPerGroup = 64;

    static RVWPLoadableFonts* sharedInstance();  // "sharedInstance"

    // "registerFontWithFamilyName:path:inFolder:group:loadInBackground:": false when the path is refused
    // (outside the folder, not a regular file, too large, the group full); the engine's verdict comes at load.
    bool registerFontWithFamilyName_path_inFolder_group_loadInBackground(const std::string& family, const std::string& path,
                                                                        const std::string& folder, const std::string& group,
                                                                        bool background);
    // "registerFontsInFolder:group:loadInBackground:": every ".ttf", ".otf" and ".ttc" file directly in the
    // folder, in name order, under its file name without the extension; answers how many were accepted.
    size_t registerFontsInFolder_group_loadInBackground(const std::string& folder, const std::string& group, bool background);

    // The face loaded for the family in the group; none before it loads or when it was refused.
    std::optional<GFFontFace> faceForFamilyName_group(const std::string& family, const std::string& group);
    std::vector<std::string> loadedFamiliesInGroup(const std::string& group);
    // The group's engine (made on first use), where its faces are found.
    GFPangoFontEngine* fontEngineForGroup(const std::string& group);
    void unloadGroup(const std::string& group);  // "unloadGroup:": forgets the group's fonts

    void pauseBackgroundLoading();   // "pauseBackgroundLoading": counted
    void resumeBackgroundLoading();  // "resumeBackgroundLoading": an unmatched resume is reported
    // Waits for the background loads queued so far; reported and skipped while paused.
    void waitUntilBackgroundLoadingIsDone();

    static void obRegister(OBRegistry&);

private:
    RVWPLoadableFonts();
    struct Group {
        Ref<GFPangoFontEngine> engine;
        std::map<std::string, GFFontFace> faces;  // by family
        size_t accepted = 0;
    };
    void load(const std::string& family, const std::string& path, const std::string& group);
    Group& groupNamed(const std::string& group);  // with the lock held

    std::mutex _lock;
    std::map<std::string, Group> _groups;
    Ref<OBDispatchQueue> _queue;
    int _paused = 0;
};
