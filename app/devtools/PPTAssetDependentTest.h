#pragma once
// A performance test that needs the library book its definition names under
// "bookTitle": the first local book of the library whose sort title is that
// title, exactly. The library's screen context belongs to the main thread, so
// the look-up runs there; the tests queue waits for it, bounded.

#include "app/devtools/PPTBasicTest.h"

class OBRegistry;

class PPTAssetDependentTest : public PPTBasicTest {
public:
    void initWithName_options_testOptions_queue_isMainTest(const std::string& name, const OBDictionary& options,
                                                          const OBDictionary& testOptions, OBDispatchQueue* queue,
                                                          bool isMainTest) override;
    bool hasHandler() override { return true; }

    // The book, looked up again on every call until one is found.
    OBObject* asset();
    // The definition's title; empty without one.
    std::string bookTitle() const;

    static void obRegister(OBRegistry&);

protected:
    // The opening of a measured step on the book (open, close): its time-out, the start of the interval, and the
    // book; with no book the step has failed and none is answered.
    Ref<OBObject> beginBookStep();
    // The book's identifier, read where the book lives (the main thread); empty without a book.
    static std::string assetIDOf(OBObject* asset);

private:
    Ref<OBObject> fetchAsset(const std::string& title) const;
    Ref<OBObject> _asset;
};
