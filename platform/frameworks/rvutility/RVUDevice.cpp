/*
 * Answers each question afresh from the main screen or the current device and caches nothing here,
 * so a change of device model shows in the next call.
 */
#include "platform/frameworks/rvutility/RVUDevice.h"

#include "platform/draw/GFContext.h"
#include "platform/system/PSDevice.h"
#include "platform/ui/UXScreen.h"

double RVUScreenScale() { return UXScreen::mainScreen()->scale(); }
double RVUScreenWidth() { return RVUScreenBounds().size.width; }
double RVUScreenHeight() { return RVUScreenBounds().size.height; }
GFRect RVUScreenBounds() { return UXScreen::mainScreen()->bounds(); }
double RVUStatusBarHeight() { return UXScreen::mainScreen()->statusBarHeight(); }
bool RVUPadUI() { return PSDevice::currentDevice()->userInterfaceIdiom() == PSDeviceIdiomPad; }
bool RVUPhoneUI() { return PSDevice::currentDevice()->userInterfaceIdiom() == PSDeviceIdiomPhone; }

bool RVUIsFirstGenerationPad() {
    const PSDeviceModel model = PSDevice::currentDevice()->model();
    // The comma ends the generation number: "VynTablet1,1" matches but "VynTablet11,1" does not.
    // Searching backwards from position 0 tests the start of the string only.
    return model.isPad() && model.productType.rfind("VynTablet1,", 0) == 0;
}

Ref<GFContext> RVUCreateRGBABitmapContext(GFSize size, double scale) {
    return GFContext::makeBitmap(size, scale, GFBitmapFormat::RGBA, true);
}
