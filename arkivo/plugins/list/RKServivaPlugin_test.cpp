/*
 * Runs the plug-in's two hooks against a test engine for both engine types, with and without an
 * error, and compares the newest logged event with the expected kind and code.
 */
#include "arkivo/plugins/list/RKServivaPlugin.h"

#include "arkivo/plugins/list/RKPluginTestEngine.h"
#include "platform/frameworks/rekeep/RKError.h"
#include "platform/system/PSServiva.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

TEST(RKServivaPlugin, EachRunsEndIsLoggedWithItsKindAndCode) {
    OBTemporaryDeviceRoot root;
    struct Case {
        // The type decides the Melodex or Skyvault half of the subtype; the mode only tells the
        // loop which hook to call, so {2, 1, 0} goes through the backup hook and gives
        // "SkyvaultBackup".
        int64_t type, mode;
        int64_t code;  // 0: the run had no error
        const char* subtype;
    } cases[] = {{1, 1, 0, "MelodexBackup"}, {1, 1, RKErrorCodeWrongPassword, "MelodexBackup"},
                 {1, 2, 0, "MelodexRestore"}, {2, 2, RKErrorCodeDeviceLocked, "SkyvaultRestore"},
                 {2, 1, 0, "SkyvaultBackup"}};
    for (const Case& c : cases) {
        Ref<RKPluginTestEngine> engine = RKPluginTestEngine::make(c.type, c.mode);
        Ref<OBError> error = c.code ? RKError::errorWithCode(c.code, "failed") : nullptr;
        Ref<RKServivaPlugin> plugin = RKServivaPlugin::make();
        EXPECT_FALSE(c.mode == 1 ? plugin->endedBackupWithEngine_error(engine.get(), error.get())
                                 : plugin->endedRestoreWithEngine_error(engine.get(), error.get()));
        OBArray events = PSServiva::loggedEvents();
        // Stops the test here when nothing was logged, since back() needs a non-empty array.
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.back()["Event"], OBValue(OBArray{OBValue("backup"), OBValue(c.subtype), OBValue(c.code)}))
            << c.subtype << " " << c.code;
    }
}
