/*
 * Loads font files into separate engines, one per named group, and records the resulting faces by
 * family name. Registration checks the file and takes a place in the group, then loads it at once
 * or on a queue. The lock guards the groups and the pause count, but is not held while a file is
 * read or handed to an engine. For that reason load looks the group up again before it records a
 * face.
 */
#include "RVWPLoadableFonts.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBData.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/draw/GFPangoFontEngine.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>

OB_REGISTERS(RVWPLoadableFonts);

namespace {

const Ref<OBLog>& fontLog() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("RVReading", "fonts");
    return log;
}

std::optional<std::string> realPath(const std::string& path) {
    // realpath writes up to PATH_MAX bytes into a buffer given to it, so the array must be at
    // least that long. It fails for a path that does not exist.
    char buffer[PATH_MAX];
    if (!::realpath(path.c_str(), buffer)) return std::nullopt;
    return std::string(buffer);
}

// The file's real path when it is a regular file inside the folder (after every link is followed)
// and small enough for the engine.
std::optional<std::string> acceptedFontFile(const std::string& path, const std::string& folder) {
    // Both paths are resolved before comparing, so a link or ".." leading out of the folder is
    // seen. The separator check matters too: with the folder /f/a, /f/a/x.ttf passes, while
    // /f/ab/x.ttf shares the prefix but has "b" where "/" is needed.
    std::optional<std::string> root = realPath(folder), file = realPath(path);
    if (!root || !file || file->size() <= root->size() + 1 || file->compare(0, root->size(), *root) != 0 ||
        (*file)[root->size()] != '/')
        return std::nullopt;
    // The size limit is inclusive, and directories, pipes and devices are refused by the
    // regular-file test.
    struct stat st {};
    if (::stat(file->c_str(), &st) != 0 || !S_ISREG(st.st_mode) || uint64_t(st.st_size) > GFPangoFontEngine::kMaximumFontDataLength)
        return std::nullopt;
    return file;
}

bool hasFontExtension(const std::string& name) {
    // A leading dot alone is no extension, so ".ttf" is refused while "Serif.TTF" passes after
    // lowering. Only the last dot counts.
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return false;
    std::string ext = name.substr(dot + 1);
    // The unsigned char parameter keeps bytes above 127 from reaching tolower as negative values,
    // which it does not define.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext == "ttf" || ext == "otf" || ext == "ttc";
}

}  // namespace

RVWPLoadableFonts::RVWPLoadableFonts() : _queue(obDispatchQueueCreate("RVWPLoadableFonts")) {}

RVWPLoadableFonts* RVWPLoadableFonts::sharedInstance() {
    static RVWPLoadableFonts* shared = new RVWPLoadableFonts();  // lives for the process
    return shared;
}

// Finds or creates the group, giving a new one its own engine. It takes no lock itself, so callers
// must hold _lock.
RVWPLoadableFonts::Group& RVWPLoadableFonts::groupNamed(const std::string& group) {
    Group& g = _groups[group];
    if (!g.engine) g.engine = GFPangoFontEngine::makeWithPrivateFonts();
    return g;
}

// True means the file was accepted, not that a face exists: the engine may still refuse the data
// in load, which only logs it.
bool RVWPLoadableFonts::registerFontWithFamilyName_path_inFolder_group_loadInBackground(const std::string& family,
                                                                                      const std::string& path,
                                                                                      const std::string& folder,
                                                                                      const std::string& group,
                                                                                      bool background) {
    std::optional<std::string> file = acceptedFontFile(path, folder);
    if (!file || family.empty()) {
        fontLog()->error("font file %@ refused: not a font file inside %@", path, folder);
        return false;
    }
    {
        std::lock_guard hold(_lock);
        Group& g = groupNamed(group);
        // The place is checked and taken under one hold of the lock, so two threads cannot both
        // take the last one. The count is of accepted registrations, so the same family registered
        // twice uses two places.
        if (g.accepted >= kMaximumFontsPerGroup) {
            fontLog()->error("font file %@ refused: the group %@ holds its %@ fonts already", path, group, kMaximumFontsPerGroup);
            return false;
        }
        ++g.accepted;
    }
    if (!background) {
        // Runs on the caller's thread, after the block above has released the lock that load takes
        // for itself.
        load(family, *file, group);
        return true;
    }
    Ref<RVWPLoadableFonts> keep(this);
    // The block copies the strings and holds a reference to this object, because it may run long
    // after this call has returned.
    obDispatchAsync(_queue.get(), [keep, family, file = *file, group] { keep->load(family, file, group); });
    return true;
}

size_t RVWPLoadableFonts::registerFontsInFolder_group_loadInBackground(const std::string& folder, const std::string& group,
                                                                       bool background) {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent* entry = ::readdir(dir))
            if (hasFontExtension(entry->d_name)) names.emplace_back(entry->d_name);
        ::closedir(dir);
    }
    // readdir promises no order. Sorting makes it predictable which files get in when the group
    // fills up, and which comes last when two share a family name.
    std::sort(names.begin(), names.end());
    size_t accepted = 0;
    for (const std::string& name : names)
        if (registerFontWithFamilyName_path_inFolder_group_loadInBackground(name.substr(0, name.rfind('.')), folder + "/" + name,
                                                                           folder, group, background))
            ++accepted;
    return accepted;
}

// The file was checked when registered; it is read bounded again, as it may have changed since.
void RVWPLoadableFonts::load(const std::string& family, const std::string& path, const std::string& group) {
    std::optional<OBData> data = OBData::dataWithContentsOfRegularFile(path, GFPangoFontEngine::kMaximumFontDataLength);
    Ref<GFPangoFontEngine> engine;
    {
        std::lock_guard hold(_lock);
        auto it = _groups.find(group);
        if (it == _groups.end()) return;  // unloaded meanwhile
        // The copied reference keeps the engine alive if unloadGroup erases the group while the
        // data is being added without the lock.
        engine = it->second.engine;
    }
    // A file that could not be read gives no face either, so both failures end in the same log
    // line.
    std::optional<GFFontFace> face = data ? engine->addFontData(*data) : std::nullopt;
    if (!face) {
        fontLog()->error("font file %@ for %@ was refused by the font engine", path, family);
        return;
    }
    std::lock_guard hold(_lock);
    auto it = _groups.find(group);
    // The group may have been unloaded and made again meanwhile, with a new engine. Comparing
    // engines keeps a face of the old one out of the new group. A later load of the same family
    // replaces the earlier face.
    if (it != _groups.end() && it->second.engine == engine) it->second.faces[family] = *face;
}

// Looks up without creating: an unknown group, an unknown family and a font still waiting on the
// queue all give no value.
std::optional<GFFontFace> RVWPLoadableFonts::faceForFamilyName_group(const std::string& family, const std::string& group) {
    std::lock_guard hold(_lock);
    auto it = _groups.find(group);
    if (it == _groups.end()) return std::nullopt;
    auto face = it->second.faces.find(family);
    return face == it->second.faces.end() ? std::nullopt : std::optional<GFFontFace>(face->second);
}

std::vector<std::string> RVWPLoadableFonts::loadedFamiliesInGroup(const std::string& group) {
    std::lock_guard hold(_lock);
    std::vector<std::string> out;
    if (auto it = _groups.find(group); it != _groups.end())
        for (const auto& [family, face] : it->second.faces) out.push_back(family);
    return out;
}

// Unlike the lookups above, asking here creates the group if it is missing. The plain pointer does
// not keep the engine alive, and unloadGroup drops the group's reference to it.
GFPangoFontEngine* RVWPLoadableFonts::fontEngineForGroup(const std::string& group) {
    std::lock_guard hold(_lock);
    return groupNamed(group).engine.get();
}

void RVWPLoadableFonts::unloadGroup(const std::string& group) {
    std::lock_guard hold(_lock);
    // Erasing also drops the accepted count, so a group made again under this name starts from
    // zero. Loads still queued find no group, or one with another engine, and record nothing.
    _groups.erase(group);
}

void RVWPLoadableFonts::pauseBackgroundLoading() {
    std::lock_guard hold(_lock);
    // Pauses nest: two pauses need two resumes. Counting and suspending under the same lock keeps
    // the count in step with the queue.
    ++_paused;
    obDispatchSuspend(_queue.get());
}

void RVWPLoadableFonts::resumeBackgroundLoading() {
    std::lock_guard hold(_lock);
    // An extra resume is reported and ignored, so the queue is not resumed more often than it was
    // suspended.
    if (!OB_CHECK(_paused > 0, "-[RVWPLoadableFonts resumeBackgroundLoading]", "resumed without a matching pause")) return;
    --_paused;
    obDispatchResume(_queue.get());
}

void RVWPLoadableFonts::waitUntilBackgroundLoadingIsDone() {
    {
        std::lock_guard hold(_lock);
        // A suspended queue would not run the empty block below, so waiting on it would block
        // until someone resumed it.
        if (!OB_CHECK(_paused == 0, "-[RVWPLoadableFonts waitUntilBackgroundLoadingIsDone]", "waiting while loading is paused")) return;
    }
    // The empty block runs after the loads queued before it, so its return marks them done. The
    // lock is released first, because those loads need it to finish.
    obDispatchSync(_queue.get(), [] {});
}

void RVWPLoadableFonts::obRegister(OBRegistry& r) {
    r.def<RVWPLoadableFonts, OBObject>("RVWPLoadableFonts")
        .factory({})
        .classMethod("sharedInstance", &RVWPLoadableFonts::sharedInstance)
        .exposed("registerFontWithFamilyName:path:inFolder:group:loadInBackground:",
                 &RVWPLoadableFonts::registerFontWithFamilyName_path_inFolder_group_loadInBackground)
        .exposed("registerFontsInFolder:group:loadInBackground:", &RVWPLoadableFonts::registerFontsInFolder_group_loadInBackground)
        .exposed("loadedFamiliesInGroup:", &RVWPLoadableFonts::loadedFamiliesInGroup)
        .exposed("unloadGroup:", &RVWPLoadableFonts::unloadGroup)
        .exposed("pauseBackgroundLoading", &RVWPLoadableFonts::pauseBackgroundLoading)
        .exposed("resumeBackgroundLoading", &RVWPLoadableFonts::resumeBackgroundLoading);
}
