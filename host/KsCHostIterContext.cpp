/*
 * Defines the out-of-line destructors and the host iteration context's text, and has the factory
 * create, number and keep each context.
 */
#include "KsCHostIterContext.h"

#include <string>

KsCCvIterContext::~KsCCvIterContext() = default;
KsCCvIterConFactory::~KsCCvIterConFactory() = default;
KsCHostIterContext::~KsCHostIterContext() = default;
KsCHostIterContextFactory::~KsCHostIterContextFactory() = default;

ZnCXString KsCHostIterContext::toString() const {
    // Number 3, name "v", start 0 and end 8 give "IterContext#3 v[0:8]".
    return ZnCXString("IterContext#" + std::to_string(number_) + " " + name_ + "[" +
                      std::to_string(start_) + ":" + std::to_string(end_) + "]");
}

KsCCvIterContext* KsCHostIterContextFactory::create(int startIndex, int endIndex,
                                                    const ZnCXString& name) {
    // Numbers start at 1 and follow creation order, so the nth context made is number n. The
    // factory keeps ownership.
    int number = static_cast<int>(contexts_.size()) + 1;
    contexts_.push_back(
        std::make_unique<KsCHostIterContext>(number, startIndex, endIndex, name.str()));
    return contexts_.back().get();
}
