/*
 * Hands the host its test control object, made on first request and kept until the factory is
 * destroyed. It is the working control when the options enable the test, else the dummy. The
 * factory itself is allocated through the module's allocation pair.
 */
#include "ItfControl/KsCItfControl.h"
#include "ItfControl/KsCItfControlDummy.h"
#include "ItfControl/KsCItfControlIF.h"
#include "ItfBase/KsCItfMemory.h"
#include "ItfHostInterface/KS_Options.h"
#include "ItfMessages/KsCItfMessages.h"


KsCItfControlIF::KsCItfControlIF() = default;
KsCItfControlIF::~KsCItfControlIF() = default;

KsCIvToCvTestFactory::KsCIvToCvTestFactory(KS_OptionsExt* options) : options_(options) {}

KsCIvToCvTestFactory::~KsCIvToCvTestFactory() {
    delete control_;
    control_ = nullptr;
}

KsCItfControlIF* KsCIvToCvTestFactory::getICodeTest() {
    // Later calls return the same object, whichever kind was made.
    if (control_)
        return control_;
    try {
        if (options_ && options_->getEnableICodeTest())
            control_ = new KsCItfControl();
        else
            control_ = new KsCItfControlDummy();
    } catch (...) {
        // Never an exception into the host: it gets an object that fails every operation.
        reportInternalError("KsCIvToCvTestFactory", 100);
        // One shared object for every failed creation; control_ stays null, so the next call tries
        // to create again.
        static KsCItfControlUnavailable unavailable;
        return &unavailable;
    }
    return control_;
}

void* KsCIvToCvTestFactory::operator new(decltype(sizeof 0) size) {
    return itf::allocate(size);
}
void KsCIvToCvTestFactory::operator delete(void* block) noexcept {
    itf::release(block);
}
