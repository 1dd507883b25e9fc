#pragma once
// What a button control asks its delegate (sent by name; the rep's delegate,
// else its parent rep when it is one): the image of each state and highlight,
// and what happened (pressed, a press starting and ending, the highlight, the
// filled layer). A state is 0 normal, 1 a state drawn with state 0's images
// when it has none, 2 disabled.

inline constexpr const char* HXWButtonControlDelegateProtocol = "HXWButtonControlDelegate";
