#pragma once
// Groups changes to a scene: animations added inside take the transaction's
// duration when they have none, and its completion runs once every animation
// added inside has stopped. It is the toolkit's layer transaction, so scene and
// layer changes made together complete together. Main thread only.

#include "platform/core/OBObject.h"

#include <functional>

class OBRegistry;

class SNTransaction : public OBObject {
public:
    static void begin();
    static void commit();
    static void flush();
    static double animationDuration();
    static void setAnimationDuration(double duration);
    static bool disableActions();
    static void setDisableActions(bool disable);
    static std::function<void()> completionBlock();
    static void setCompletionBlock(std::function<void()> block);

    static void obRegister(OBRegistry&);

private:
    SNTransaction() = default;
};
