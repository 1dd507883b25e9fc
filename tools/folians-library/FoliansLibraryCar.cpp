/*
 * Serves the car commands of the tool in two ways. Browsing is done in this process: the library
 * is made the default one, a content manager builds its tree over it, and the index path is
 * followed down to the list to print. Playing and queueing are handed to a second program that
 * takes over this process.
 */
#include "FoliansLibraryCar.h"

#include "app/library/datasources/FLLibraryDataSourceIdentifiers.h"
#include "app/library/datasources/FLLibraryDataSourceMediaLibrary.h"
#include "app/reader/audiobook/DXAudiobookPlugin.h"
#include "app/reader/caraudio/FLPlayableContentManager.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"

#include "platform/core/OBDeviceRoot.h"

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <cstring>
#include <unistd.h>

Ref<OBObject> foliansLibraryCarSource() {
    Ref<FLLibraryDataSourceMediaLibrary> source = FLLibraryDataSourceMediaLibrary::audiobooksDataSource();
    source->setRank(kFLLibraryDataSourceMediaLibraryRank);
    return source;
}

int foliansLibraryCarBrowse(FLLibrary* library, const std::vector<uint64_t>& path) {
    DXAudiobookPlugin::registerWithSharedRegistry();
    FLLibrary::setDefaultLibrary(library);
    Ref<FLPlayableContentManager> car = FLPlayableContentManager::make();
    bool built = false;
    // The tree is complete only when this callback has run. After 120 seconds without it the
    // entries at hand are still listed, but the exit status is 1.
    car->_reloadAndUpdateOrderedItemsWithCompletion([&] { built = true; });
    const bool ok = OBTestPump::runUntil([&] { return built; }, 120);
    std::vector<Ref<FLContentItem>> entries = car->_orderedItemsWithForcedReload(false).value_or(std::vector<Ref<FLContentItem>>{});
    std::string reached;
    for (uint64_t index : path) {
        if (index >= entries.size()) {
            std::fprintf(stderr, "folians-library: no entry %llu under %s\n", static_cast<unsigned long long>(index),
                         reached.empty() ? "the root" : reached.c_str());
            entries.clear();
            FLLibrary::setDefaultLibrary(nullptr);
            return 1;
        }
        // Holds the part of the path already followed, for the message above: with the path 2.0.5
        // and a short list, the message says no entry 5 under 2.0.
        reached += (reached.empty() ? "" : ".") + std::to_string(index);
        // The list is copied before the assignment, because the item that owns it may be kept
        // alive only by the vector being replaced.
        entries = std::vector<Ref<FLContentItem>>(entries[index]->fl_subContentItems);
    }
    for (const Ref<FLContentItem>& entry : entries) {
        OBValue row = OBValue::dictionary({{"identifier", entry->identifier()},
                                           {"title", entry->title},
                                           {"playable", entry->isPlayable},
                                           {"container", entry->isContainer},
                                           {"children", int64_t(entry->fl_subContentItems.size())}});
        auto data = OBJSONSerialization::dataWithJSONObject_options_error(row, 0, nullptr);
        if (data) std::cout << std::string(reinterpret_cast<const char*>(data->bytes()), data->length()) << "\n";
    }
    std::cout.flush();
    car = nullptr;
    FLLibrary::setDefaultLibrary(nullptr);
    return ok ? 0 : 1;
}

int foliansLibraryCarOpen(const std::vector<std::string>& words) {
    char self[4096];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    // readlink writes no terminating zero, so the string is built from the returned length. The
    // helper is looked for beside this program: /opt/bin/folians-library gives
    // /opt/bin/folians-library-car.
    std::string program = length > 0 ? std::string(self, size_t(length)) : std::string();
    program = program.substr(0, program.find_last_of('/') + 1) + "folians-library-car";
    std::vector<std::string> args = {program, "--root", OBDeviceRoot::path()};
    args.insert(args.end(), words.begin(), words.end());
    // These pointers lead into the strings of args, so args must not change from here on. execv
    // needs the null at the end.
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    // A successful execv replaces the process without flushing its streams, so buffered output
    // would be lost.
    std::cout.flush();
    ::execv(program.c_str(), argv.data());
    // Reached only when execv failed, since it does not return otherwise.
    std::fprintf(stderr, "folians-library: cannot start %s: %s\n", program.c_str(), std::strerror(errno));
    return 1;
}
