/*
 * Answers the data dictionary API from the configuration installed with install, where a handle is
 * an object's number in its ddObjects. Every call checks the handle with objectOf, so a negative
 * or too-large handle, or no installed configuration, gives failure and never touches memory. The
 * znddapi methods return 0 for success and 1 for failure. The path GetPath returns is a malloc'd
 * copy that the caller releases with DDAPIHeapFree.
 */
#include "KsCHostDataDictionary.h"

#include "ItfHostInterface/KS_DataDictionary.h"

#include <cstdlib>
#include <cstring>

namespace {

// Not owned: the configuration must stay alive while installed, and installing another one changes
// what every handle refers to.
const KsCHostConfig* installed = nullptr;

// With five objects, handles 0 to 4 give an object; 5 or -1 give null.
const KsCHostDDObject* objectOf(znddapi::DDHandle handle) {
    if (!installed || handle < 0 || handle >= static_cast<long>(installed->ddObjects.size()))
        return nullptr;
    return &installed->ddObjects[handle];
}

// The handle of the path's object, or the invalid handle; the configuration indexes its paths.
znddapi::DDHandle find(const char* path) {
    // A null path or no installed configuration gives the invalid handle rather than a lookup.
    if (!installed || !path)
        return znddapi::kInvalidDDHandle;
    int found = installed->findPath(path);
    return found < 0 ? znddapi::kInvalidDDHandle : found;
}

} // namespace

const KsCHostConfig* KsCHostDataDictionary::current() {
    return installed;
}
void KsCHostDataDictionary::install(const KsCHostConfig* config) {
    installed = config;
}

namespace znddapi {

ZNCDDObject::~ZNCDDObject() = default;

// A failed connect still overwrites handle_, so the object is disconnected afterwards rather than
// left on its earlier object.
int ZNCDDObject::ConnectToDDObject(const char* path) {
    handle_ = find(path);
    return handle_ == kInvalidDDHandle ? 1 : 0;
}

int ZNCDDObject::ConnectToDDObject(DDHandle handle) {
    handle_ = objectOf(handle) ? handle : kInvalidDDHandle;
    return handle_ == kInvalidDDHandle ? 1 : 0;
}

// Without children, or when not connected, the result is a default-constructed object.
ZNCDDObject ZNCDDObject::GetFirstChild() const {
    const KsCHostDDObject* object = objectOf(handle_);
    if (!object || object->children.empty())
        return ZNCDDObject();
    return ZNCDDObject(object->children.front());
}

ZNCDDObject ZNCDDObject::GetNextSibling() const {
    const KsCHostDDObject* object = objectOf(handle_);
    if (!object || object->nextSibling < 0)
        return ZNCDDObject();
    return ZNCDDObject(object->nextSibling);
}

// For "/Pool" six bytes are allocated and *length is 5, leaving out the terminator. The root's
// empty path is reported as "/".
int ZNCDDObject::GetPath(char** path, int* length) const {
    const KsCHostDDObject* object = objectOf(handle_);
    if (!object || !path)
        return 1;
    const std::string text(object->path.empty() ? "/" : object->path);
    *path = static_cast<char*>(std::malloc(text.size() + 1));
    if (!*path)
        return 1;
    std::memcpy(*path, text.c_str(), text.size() + 1);
    if (length)
        *length = static_cast<int>(text.size());
    return 0;
}

// Unlike the base class's connect, a refused handle leaves handle_ as it was.
int ZNCDDTypedefGroup::ConnectToDDObject(DDHandle handle) {
    const KsCHostDDObject* object = objectOf(handle);
    if (!object || object->kind != KsCHostDDObject::Kind::TypedefGroup)
        return 1;
    handle_ = handle;
    return 0;
}

int ZNCDDTypedef::ConnectToDDObject(DDHandle handle) {
    const KsCHostDDObject* object = objectOf(handle);
    if (!object || object->kind != KsCHostDDObject::Kind::Typedef)
        return 1;
    handle_ = handle;
    return 0;
}

int ZNCDDTypedef::GetBaseType(int* code) const {
    const KsCHostDDObject* object = objectOf(handle_);
    // The kind is checked again because handle_ may have been set by the base class's connect,
    // which accepts any object.
    if (!object || object->kind != KsCHostDDObject::Kind::Typedef || !code)
        return 1;
    *code = object->baseType;
    return 0;
}

void DDAPIHeapFree(void* buffer) {
    std::free(buffer);
}

} // namespace znddapi

bool KS_DataDictionary::isValidDdHandle(znddapi::DDHandle handle) {
    return objectOf(handle) != nullptr;
}

bool KS_DataDictionary::getObjectFullPathName(znddapi::DDHandle handle, ZnCXString& path) {
    const KsCHostDDObject* object = objectOf(handle);
    if (!object)
        return false;
    path = ZnCXString(object->path.empty() ? std::string_view("/") : object->path);
    return true;
}
