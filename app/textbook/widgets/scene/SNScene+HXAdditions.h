#pragma once
// The scene widget's addition to scenes: a group node over nodes of one parent.

#include "platform/core/OBObject.h"

#include <vector>

class SNNode;
class SNScene;

// "p_groupNodes:": a new node added to the nodes' common parent, with every node moved under it; none (and a
// report) when they do not share one parent.
Ref<SNNode> hx_p_groupNodes(SNScene* scene, const std::vector<Ref<SNNode>>& nodes);
