/*
 * Registers a fake effect class and writes what it is told into one log that the including tests
 * share. A call can come through the virtual overrides or by selector through the private
 * wrappers, and both end in the same log entries. registerOnce() must run before the class is
 * looked up by name. The lists and counters keep growing from test to test, so a test clears the
 * log before it counts.
 */
#pragma once
// For the legacy player's tests: a GL transition effect under the class name the
// legacy registry offers for "orivane:wipe". It draws nothing of its own; it
// notes what its renderer told it (the begin, each frame's percent and the centre
// colour of the outgoing and incoming slides, the end) and upgrades an older
// file's direction by adding 10.

#include "app/textbook/slideshows/animations/SWAnimationAttributes.h"
#include "app/textbook/slideshows/animations/SWAnimationEffect.h"
#include "app/textbook/slideshows/animations/SWAnimationPlugin.h"
#include "app/textbook/slideshows/animations/SWAnimationPluginArchiving.h"
#include "app/textbook/slideshows/animations/SWAnimationPluginContext.h"
#include "app/textbook/slideshows/animations/SWFrameAnimator.h"
#include "platform/core/OBRegistry.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvreading/gl/RVDTexturedRectangle.h"

#include <string>
#include <vector>

namespace swxlegacy {

struct WipeLog {
    int begun = 0, ended = 0;
    std::vector<double> percents;
    std::vector<std::string> slides;  // "<outgoing>-><incoming>" colours of each frame
    uint64_t direction = 0;
    // -1 marks that no upgrade has been logged yet.
    int32_t upgradeType = -1;
    uint64_t upgradeVersion = 0;
    bool upgradeFromClassic = false;
    // Assigning a fresh log brings back every default, fields added later included.
    void clear() { *this = WipeLog(); }
};

// An inline function's static is one object across the sources that include it, so the effect and
// the test see the same log.
inline WipeLog& wipeLog() {
    static WipeLog log;
    return log;
}

class TSWTransitionWipe : public SWAnimationEffect, public SWFrameAnimator, public SWAnimationPluginArchiving {
public:
    static OBValue animationName() { return OBValue("orivane:wipe"); }
    static OBValue supportedTypes() { return OBValue::array({OBValue(int64_t(3))}); }
    // Works on the caller's dictionary in place: direction 1 becomes 11, and a second run would
    // make it 21, so a test can tell how often it ran.
    static void upgrade(OBValue* attributes, std::string, std::string*, int32_t type, bool fromClassic, uint64_t version) {
        const std::string key(SWTransitionAttributesDirection);
        WipeLog& log = wipeLog();
        log.upgradeType = type;
        log.upgradeFromClassic = fromClassic;
        log.upgradeVersion = version;
        attributes->mutableDictionary().set(key, OBValue((*attributes)[key].unsignedLongLongValue() + 10));
    }
    static void downgrade(OBValue*, std::string*, std::string*, int32_t, bool, uint64_t) {}

    void animationWillBeginWithContext(SWAnimationPluginContext*) override { ++wipeLog().begun; }
    void animationDidEndWithContext(SWAnimationPluginContext*) override { ++wipeLog().ended; }
    void renderFrameWithContext(SWAnimationPluginContext* context) override {
        WipeLog& log = wipeLog();
        // percents and slides gain one entry per frame and so share an index; direction keeps the
        // last frame's value.
        log.percents.push_back(context->percent());
        log.direction = context->direction();
        std::string slides;
        for (const Ref<RVDTexturedRectangle>& t : context->textures()) {
            // A missing texture still takes its place: a red outgoing slide without an incoming
            // one reads r->none.
            const GFImage* image = t ? t->image().get() : nullptr;
            if (!slides.empty()) slides += "->";
            if (!image) {
                slides += "none";
                continue;
            }
            const GFPixel c = image->pixelAt(image->width() / 2, image->height() / 2);
            // A channel counts above 128, so a centre of 255, 255, 0 reads rg.
            slides += std::string(c.red > 128 ? "r" : "") + (c.green > 128 ? "g" : "") + (c.blue > 128 ? "b" : "");
        }
        log.slides.push_back(slides);
    }

    static void registerOnce() {
        // A static's initialiser runs once per process, so each test can call this without
        // defining the class twice.
        static const bool registered = [] {
            using W = TSWTransitionWipe;
            OBRegistry::shared()
                .def<W, SWAnimationEffect>("SWTransitionWipe")
                .adopts(SWFrameAnimatorProtocolName)
                .adopts(SWAnimationPluginArchivingProtocolName)
                .classMethod("animationName", &W::animationName)
                .classMethod("supportedTypes", &W::supportedTypes)
                .classMethod("upgradeAttributes:animationName:warning:type:isFromClassic:version:", &W::upgrade)
                .classMethod("downgradeAttributes:animationName:warning:type:isToClassic:version:", &W::downgrade)
                .exposed("animationWillBeginWithContext:", &W::willBegin)
                .exposed("animationDidEndWithContext:", &W::didEnd)
                .exposed("renderFrameWithContext:", &W::renderFrame)
                .factory([] { return Ref<OBObject>(adopt(new W())); });
            return true;
        }();
        (void)registered;
    }

private:
    // Gives null for an object of another kind. The begin and end wrappers pass that on, as their
    // targets just count; renderFrame() checks it, since rendering reads the context.
    static SWAnimationPluginContext* contextOf(OBObject* o) { return dynamic_cast<SWAnimationPluginContext*>(o); }
    void willBegin(OBObject* c) { animationWillBeginWithContext(contextOf(c)); }
    void didEnd(OBObject* c) { animationDidEndWithContext(contextOf(c)); }
    void renderFrame(OBObject* c) {
        if (SWAnimationPluginContext* context = contextOf(c)) renderFrameWithContext(context);
    }
};

}  // namespace swxlegacy
