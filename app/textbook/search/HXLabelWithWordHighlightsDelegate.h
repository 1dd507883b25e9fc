/*
 * Decides, one word at a time, what the label highlights.
 */
#pragma once

#include <string>

class HXLabelWithWordHighlightsDelegate {
public:
    virtual ~HXLabelWithWordHighlightsDelegate() = default;
    // "shouldHighlightWord:".
    virtual bool shouldHighlightWord(const std::string& word) = 0;
};
