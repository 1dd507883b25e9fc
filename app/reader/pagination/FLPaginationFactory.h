#pragma once
// Turns the controller's jobs into operations on the right queue, or drops a
// job whose batch is no longer current, and computes the lookup key under
// which the results of a style and geometry are stored. This base serves
// every book; the EPUB factory adds off-screen layout and the
// table-of-contents parse.

#include "platform/core/OBObject.h"

#include <string>

class ContentStyle;
class FLEpubTOCParseJob;
class FLEpubTOCParseRecordJob;
class FLFlowingBookPlistConfiguration;
class FLPaginationBatchEndJob;
class FLPaginationBatchJob;
class FLPaginationController;
class FLPaginationJob;
class FLPaginationLayoutJob;
class FLPaginationRecordJob;
class OBOperation;

class FLPaginationFactory : public OBObject {
public:
    // "initWithPaginationController:"; the controller is not retained.
    static Ref<FLPaginationFactory> makeWithPaginationController(FLPaginationController* controller);

    Ref<FLPaginationController> paginationController() const;
    virtual void quit() {}
    // "lookupKeyForStyle:geometry:": "<key>-<sample>;<style>;{w, h};<line grid>;<revision><scroll suffix>".
    virtual std::string lookupKeyForStyle_geometry(ContentStyle* style, FLFlowingBookPlistConfiguration* configuration);
    void addResultSentinel(FLPaginationJob* job);
    void addResultJob(FLPaginationRecordJob* job);
    virtual void addPrepareJob(FLPaginationBatchJob* job);
    virtual void addLayoutJob(FLPaginationLayoutJob*) {}
    void addLayoutCompleteJob(FLPaginationBatchEndJob* job);
    virtual void addTOCParseJob(FLEpubTOCParseJob*) {}
    virtual void addTOCResultJob(FLEpubTOCParseRecordJob*) {}
    virtual bool isStyleRequiredForPagination() { return true; }

    // The platform's size string: "{320, 480}".
    static std::string sizeString(double width, double height);

    static void obRegister(OBRegistry&);

protected:
    explicit FLPaginationFactory(FLPaginationController* controller);
    // Whether the job's generation is the controller's now (false without a controller).
    bool isCurrent(const FLPaginationJob* job) const;
    void addToResultsQueue(OBOperation* operation);
    void addToLayoutQueue(OBOperation* operation);

private:
    Weak<FLPaginationController> _paginationController;
};
