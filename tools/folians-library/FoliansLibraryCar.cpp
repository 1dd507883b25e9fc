#include "FoliansLibraryCar.h"

#include "app/library/datasources/FLLibraryDataSourceIdentifiers.h"
#include "app/library/datasources/FLLibraryDataSourceMediaLibrary.h"
#include "app/reader/audiobook/DXAudiobookPlugin.h"
#include "app/reader/caraudio/FLPlayableContentManager.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"

#include <charconv>
#include <cstdio>
#include <iostream>
#include <sstream>

Ref<OBObject> foliansLibraryCarSource() {
    Ref<FLLibraryDataSourceMediaLibrary> source = FLLibraryDataSourceMediaLibrary::audiobooksDataSource();
    source->setRank(kFLLibraryDataSourceMediaLibraryRank);
    return source;
}

bool foliansLibraryCarPath(const std::string& text, std::vector<uint64_t>* path) {
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, '.');) {
        uint64_t index = 0;
        auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), index);
        if (part.empty() || error != std::errc() || end != part.data() + part.size() || path->size() >= OBPlayableContentManager::MaximumDepth)
            return false;
        path->push_back(index);
    }
    return !text.empty() && text.back() != '.';
}

int foliansLibraryCarBrowse(FLLibrary* library, const std::vector<uint64_t>& path) {
    DXAudiobookPlugin::registerWithSharedRegistry();
    FLLibrary::setDefaultLibrary(library);
    Ref<FLPlayableContentManager> car = FLPlayableContentManager::make();
    bool built = false;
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
        reached += (reached.empty() ? "" : ".") + std::to_string(index);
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
