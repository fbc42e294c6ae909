// Host iteration contexts: a slice of indices that loops and vector accesses iterate over.
#pragma once

#include "KsHostApi.h"
#include "ZnCXString.h"

class KS_HOST_API KsCCvIterContext {
public:
    virtual ~KsCCvIterContext();
    virtual ZnCXString toString() const = 0;
};

class KS_HOST_API KsCCvIterConFactory {
public:
    virtual ~KsCCvIterConFactory();
    // `name` is the test file's name of the context, which the host shows beside its own.
    virtual KsCCvIterContext* create(int startIndex, int endIndex, const ZnCXString& name) = 0;
};
