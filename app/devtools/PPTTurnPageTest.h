#pragma once
// A page turn of the open book: each family subscribes to its reader's start
// and end notices, each leaf turns forward or backward. A book of another kind
// never posts the notices and the test ends by its time-out.

#include "app/devtools/BookControllerDependentTest.h"

class OBRegistry;

class PPTTurnPageTest : public BookControllerDependentTest {
public:
    void startTest() override;
    virtual void subscribe() {}
    virtual void turnPage() {}

    static void obRegister(OBRegistry&);

protected:
    // On the main queue: `turnPages:animated:` by the count, when the book's controller is a book view.
    void turnBookViewPages(int64_t count);
};
