#pragma once
// A library of generated books in a temporary folder for the library views' benchmarks, set as the
// default library while it lives and removed with its folder when the run ends.

#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/fllibrary/FLLibraryTesting.h"

#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

struct VynBenchLibrary {
    std::filesystem::path folder;
    Ref<FLLibrary> library;
    Ref<fltest::TSource> source;

    // Book i is "book<i>" titled "Book <i>", with extraFor(i) as its other record fields.
    VynBenchLibrary(const std::string& name, int books, const std::function<OBDictionary(int)>& extraFor,
                    double loadSeconds)
        : folder(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid()))) {
        std::filesystem::create_directories(folder);
        library = FLLibrary::makeWithPersistentStorePath((folder / "library.sqlite").string());
        library->cleanupDefaultCollections();
        FLLibrary::setDefaultLibrary(library.get());
        source = fltest::TSource::make("bench", 300);
        library->sortAndInitializeDataSources({Ref<OBObject>(source)});
        std::vector<Ref<fltest::TRecord>> records;
        for (int i = 0; i < books; ++i)
            records.push_back(source->record("book" + std::to_string(i), "Book " + std::to_string(i), extraFor(i)));
        source->add(records);
        bool done = false;
        library->reloadDataSource_completion(source.get(), [&] { done = true; });
        OBTestPump::runUntil([&] { return done && !library->isProcessing(); }, loadSeconds);
    }
    ~VynBenchLibrary() {
        FLLibrary::setDefaultLibrary(nullptr);
        library = nullptr;
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    VynBenchLibrary(const VynBenchLibrary&) = delete;
    VynBenchLibrary& operator=(const VynBenchLibrary&) = delete;
};
