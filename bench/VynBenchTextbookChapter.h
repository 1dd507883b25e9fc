#pragma once
// The textbook benchmarks' shared steps: the bytes of a chapter file, and the timed content load of
// the first chapter of a package folder into its flow and paginated bodies.
#include "bench/VynRatioReport.h"

#include "app/import/textbook/HXDocumentRoot+CFIImport.h"
#include "app/import/textbook/HXModelContentLoadOperation+PFQWContentLoad.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelContainerNode.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "platform/core/OBError.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>

inline std::string vynFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Times the load of `entry` (the package's first chapter) under `name`.
inline void vynTimeTextbookContentLoad(benchmark::State& state, const std::string& folder, const char* name,
                                       const std::string& entry) {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXDocumentRoot> root = HXDocumentRoot::makeWithContext(context.get());
    Ref<OBError> error;
    if (!hx_readStructureFromURL(root.get(), folder, &error)) return state.SkipWithError("the structure read failed");
    auto* top = dynamic_cast<HXModelContainerNode*>(root->rootNode().get());
    auto* chapter = dynamic_cast<HXModelContainerNode*>(top->children().at(0).get());
    Ref<HXModelContentNode> node(dynamic_cast<HXModelContentNode*>(chapter->children().at(0).get()));
    bool read = true;
    vynTimed(state, name, [&] {
        auto operation = HXModelContentLoadOperation::makeWithDelegate_contentNode_documentRoot_orivanePubURL_documentEntryURI(
            nullptr, node.get(), root.get(), folder, entry);
        HXContentLoadResult result;
        read = read && hx_readContentDocument(operation.get(), HXModelContentLoadOperation::DocumentForm::Ordinary, result);
    });
    if (!read) state.SkipWithError("the content load failed");
}
