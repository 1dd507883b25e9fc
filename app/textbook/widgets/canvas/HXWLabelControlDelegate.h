#pragma once
// What a label control asks its delegate (sent by name): its text, font name
// and size (unscaled points), colour and alignments.

inline constexpr const char* HXWLabelControlDelegateProtocol = "HXWLabelControlDelegate";
