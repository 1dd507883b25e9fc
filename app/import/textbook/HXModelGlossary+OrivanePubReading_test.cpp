/*
 * Checks that the glossary answers the selector, takes the state's package URL through it, and
 * keeps that URL when a null state follows.
 */
#include "app/import/textbook/HXModelGlossary+OrivanePubReading.h"

#include "app/import/textbook/PFQWGlossaryTesting.h"
#include "app/import/textbook/PFQWPackageState.h"
#include "platform/core/OBRuntime.h"

#include <gtest/gtest.h>

namespace {

TEST(HXModelGlossaryOrivanePubReading, TheGlossaryTakesThePackageOfTheReadingStateByName) {
    glossarytest::Book book;
    HXModelGlossary* glossary = book.glossary();
    // Emptied first, so that the folder found below can only have come from the send by name.
    glossary->setOrivanePubURL("");
    const OBSel sel = obSel("setOrivanePubURLWithState:");
    ASSERT_TRUE(obRespondsToSelector(glossary, sel));
    Ref<PFQWPackageState> state = PFQWPackageState::makeWithDocumentRoot(book.root, book.folder, PFXArchive::makeWithPath(book.folder));
    obSend<void>(glossary, sel, static_cast<OBObject*>(state.get()));
    EXPECT_EQ(glossary->orivanePubURL(), book.folder);
    obSend<void>(glossary, sel, static_cast<OBObject*>(nullptr));
    EXPECT_EQ(glossary->orivanePubURL(), book.folder) << "no state leaves the package as it was";
}

}  // namespace
