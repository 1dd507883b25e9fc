/*
 * Starts and stops a scene's animations as a group and registers the class with the runtime, where
 * writing paused runs setPaused and so play or pause.
 */
#include "platform/scene/SNScene.h"

#include "platform/core/OBRuntime.h"
#include "platform/scene/SNAnimation.h"
#include "platform/scene/SNNode.h"
#include "platform/ui/UXLayer.h"

OB_REGISTERS(SNScene);

SNScene::SNScene() : _root(SNNode::node()) {}

Ref<SNScene> SNScene::scene() { return adopt(new SNScene()); }

void SNScene::play() {
    // The clock is read once before the loop, so every animation starts from the same instant.
    double now = UXCurrentMediaTime();
    for (const auto& a : _animations) a->playAtMediaTime(now);
    _paused = false;
}

void SNScene::pause() {
    double now = UXCurrentMediaTime();
    for (const auto& a : _animations) a->pauseAtMediaTime(now);
    _paused = true;
}

void SNScene::obRegister(OBRegistry& r) {
    r.def<SNScene, OBObject>("SNScene")
        .exposed("rootNode", &SNScene::rootNode)
        .exposed("play", &SNScene::play)
        .exposed("pause", &SNScene::pause)
        .property("paused", &SNScene::isPaused, &SNScene::setPaused);
}
