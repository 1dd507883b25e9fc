#pragma once
// "HXStudyOptionsObserver": told before and after every change of the study options, even one that stores
// the value already there.

class HXStudyOptions;

class HXStudyOptionsObserver {
public:
    virtual ~HXStudyOptionsObserver() = default;
    virtual void studyOptionsWillChangeShuffle(HXStudyOptions* options) = 0;
    virtual void studyOptionsDidChangeShuffle(HXStudyOptions* options) = 0;
    virtual void studyOptionsWillChangeFilterOptions(HXStudyOptions* options) = 0;
    virtual void studyOptionsDidChangeFilterOptions(HXStudyOptions* options) = 0;
};
