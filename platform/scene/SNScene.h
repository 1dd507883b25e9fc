#pragma once
// A scene: the root node of a tree, and the animations its file carried. The
// scene plays or pauses those animations together.

#include "platform/core/OBObject.h"

#include <vector>

class OBRegistry;
class SNAnimation;
class SNNode;

class SNScene : public OBObject {
public:
    static Ref<SNScene> scene();

    const Ref<SNNode>& rootNode() const noexcept { return _root; }
    const std::vector<Ref<SNAnimation>>& animations() const noexcept { return _animations; }
    void addAnimation(Ref<SNAnimation> animation) { _animations.push_back(std::move(animation)); }

    // Plays or pauses every animation of the file at the current media time.
    void play();
    void pause();
    bool isPaused() const noexcept { return _paused; }
    void setPaused(bool paused) { paused ? pause() : play(); }

    static void obRegister(OBRegistry&);

private:
    SNScene();
    Ref<SNNode> _root;
    std::vector<Ref<SNAnimation>> _animations;
    bool _paused = true;
};
