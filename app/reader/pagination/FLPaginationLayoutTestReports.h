#pragma once
// Shared by the pagination tests: the developer tools' test driver testing
// layout, with a receiver of its layout reports that notes each one and the
// thread it came on.

#include "app/devtools/DXTestDriver.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBThread.h"

#include <string>
#include <vector>

namespace paginationtest {

class TLayoutReports : public OBObject {
public:
    struct Layout {
        OBDictionary info;
        std::string tree;
        uint64_t pages = 0;
    };
    std::vector<Layout> documents;
    std::vector<OBValue> books;
    // Every report, "document" or "book", in the order heard.
    std::vector<std::string> order;
    bool offMainThread = false;

    void paginated(OBValue info, std::string tree, uint64_t pages) {
        offMainThread |= !OBThread::isMainThread();
        documents.push_back({info.dictionary(), std::move(tree), pages});
        order.push_back("document");
    }
    void bookPaginated(OBValue key) {
        offMainThread |= !OBThread::isMainThread();
        books.push_back(std::move(key));
        order.push_back("book");
    }
    void presented(OBValue, std::string, uint64_t) {}

    static Ref<TLayoutReports> make() {
        static const bool registered = [] {
            using R = TLayoutReports;
            OBRegistry::shared()
                .def<R, OBObject>("TPaginationLayoutReports")
                .adopts("DXLayoutTestDelegate")
                .exposed("presentationControllerFinishedWebRendering:renderTree:pageCount:", &R::presented)
                .exposed("paginationControllerFinishedWebRendering:renderTree:pageCount:", &R::paginated)
                .exposed("paginationControllerFinishedBookPagination:", &R::bookPaginated);
            return true;
        }();
        (void)registered;
        return adopt(new TLayoutReports());
    }
};

// The shared test driver reporting to `reports` while it lives; testing layout no more afterwards.
class TestingLayout {
public:
    explicit TestingLayout(TLayoutReports* reports) {
        // The developer tools' folder is added after this one, so this program does not run its registration.
        static const bool registered = [] {
            if (!obClassNamed("DXTestDriver")) DXTestDriver::obRegister(OBRegistry::shared());
            return true;
        }();
        (void)registered;
        DXTestDriver::prewarm();
        DXTestDriver::shared()->setLayoutDelegate(reports);
    }
    ~TestingLayout() { DXTestDriver::shared()->setLayoutDelegate(nullptr); }
    TestingLayout(const TestingLayout&) = delete;
    TestingLayout& operator=(const TestingLayout&) = delete;
};

}  // namespace paginationtest
