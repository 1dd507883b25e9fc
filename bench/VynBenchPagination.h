#pragma once
// For the pagination benchmarks: one batch of a book through a fresh pagination controller.

#include "bench/VynWebLayoutPeer.h"

#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookweb/ContentStyle.h"
#include "app/reader/epub/FLFlowingBookPlistConfiguration.h"
#include "app/reader/pagination/FLPaginationController.h"

#include "platform/dispatch/OBOperationQueue.h"

#include <cstdint>

// Lays out the book's documents under the style and geometry until both queues are done; answers the
// page total.
inline int64_t vynPaginateBook(DXBookInfo* book, ContentStyle* style, FLFlowingBookPlistConfiguration* configuration) {
    Ref<FLPaginationController> controller = FLPaginationController::newPaginationControllerForBook(book);
    controller->repaginateWithStyle_geometry(style, configuration);
    vynPumpUntil([&] {
        return controller->resultsQueue()->operationCount() == 0 && controller->layoutQueue()->operationCount() == 0;
    });
    vynPumpUntil([] { return true; });
    const int64_t total = controller->pageTotal();
    controller->quit();
    return total;
}
