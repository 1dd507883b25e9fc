#pragma once
// A textbook image's spoken label: the first non-empty text of a chain of
// sources, asked in order and only as far as needed (the author's description,
// the audio it plays, its gallery's caption, its gutter's label, the caption
// beside it, a pop-up, an expanded state). Book texts are bounded.

#include <functional>
#include <string>
#include <vector>

class HXAXImageLabelChain {
public:
    using Source = std::function<std::string()>;
    // The first source's non-empty text, bounded; the last text tried (maybe empty) when none has one.
    static std::string label(const std::vector<Source>& sources);
};
