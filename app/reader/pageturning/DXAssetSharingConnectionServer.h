#pragma once
// What a list that can share the book and its notes answers the reader: the
// kind of sharing it offers, an editing session in which the user picks notes
// (select all, select none, delete the picked ones), and the picked notes.

#include "platform/core/OBObject.h"
#include "platform/core/OBRegistry.h"

#include <cstdint>

class DXAnnotation;

enum DXAssetSharingConnectionType : int32_t {
    DXAssetSharingConnectionTypeNone = 0,
    DXAssetSharingConnectionTypeBook = 1,
    DXAssetSharingConnectionTypeBookAndNotes = 2,
};

enum DXAssetSharingRequest : int32_t {
    DXAssetSharingRequestSelectAll = 1,
    DXAssetSharingRequestSelectNone = 2,
    DXAssetSharingRequestDeleteSelected = 3,
};

class DXAssetSharingConnectionServer {
public:
    virtual ~DXAssetSharingConnectionServer() = default;
    // "assetSharingConnectionTypeForClient:"
    virtual int32_t assetSharingConnectionTypeForClient(OBObject* client) = 0;
    // "beginAssetSharingConnectionWithClient:", "endAssetSharingConnectionWithClient:"
    virtual void beginAssetSharingConnectionWithClient(OBObject* client) = 0;
    virtual void endAssetSharingConnectionWithClient(OBObject* client) = 0;
    // "assetSharingConnectionClient:performRequest:"
    virtual void assetSharingConnectionClient_performRequest(OBObject* client, int32_t request) = 0;
    // "bookSharingRequestNumberOfSelectedAnnotations:", "bookSharingRequestClient:selectedAnnotationAtIndex:"
    virtual int64_t bookSharingRequestNumberOfSelectedAnnotations(OBObject* client) = 0;
    virtual Ref<DXAnnotation> bookSharingRequestClient_selectedAnnotationAtIndex(OBObject* client, int64_t index) = 0;
    // "bookSharingRequestNumberOfAnnotations:", "bookSharingRequestClient:annotationAtIndex:"
    virtual int64_t bookSharingRequestNumberOfAnnotations(OBObject* client) = 0;
    virtual Ref<DXAnnotation> bookSharingRequestClient_annotationAtIndex(OBObject* client, int64_t index) = 0;
};

// Registers the adoption and the members found by name on a class that shares.
template <class C> OBClassBuilder<C>& DXAdoptAssetSharingConnectionServer(OBClassBuilder<C>& b) {
    return b
        .adopts("DXAssetSharingConnectionServer")
        .exposed("assetSharingConnectionTypeForClient:", &C::assetSharingConnectionTypeForClient)
        .exposed("beginAssetSharingConnectionWithClient:", &C::beginAssetSharingConnectionWithClient)
        .exposed("endAssetSharingConnectionWithClient:", &C::endAssetSharingConnectionWithClient)
        .exposed("assetSharingConnectionClient:performRequest:", &C::assetSharingConnectionClient_performRequest)
        .exposed("bookSharingRequestNumberOfSelectedAnnotations:", &C::bookSharingRequestNumberOfSelectedAnnotations)
        .exposed("bookSharingRequestClient:selectedAnnotationAtIndex:", &C::bookSharingRequestClient_selectedAnnotationAtIndex)
        .exposed("bookSharingRequestNumberOfAnnotations:", &C::bookSharingRequestNumberOfAnnotations)
        .exposed("bookSharingRequestClient:annotationAtIndex:", &C::bookSharingRequestClient_annotationAtIndex);
}
