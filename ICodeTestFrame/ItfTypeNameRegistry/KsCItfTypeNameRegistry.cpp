#include "ItfTypeNameRegistry/KsCItfTypeNameRegistry.h"

#include "ItfBase/KsCItfDdPath.h"
#include "ItfHostInterface/KS_DataDictionary.h"
#include "ItfHostInterface/KS_DataTypeServer.h"
#include "ItfHostInterface/KS_Dump.h"
#include "ItfMessages/KsCItfMessages.h"

#include <algorithm>
#include <iterator>
#include <unordered_map>

namespace {

// The base type code of a typedef that the dictionary does not register.
constexpr int kUnregisteredBaseType = 15;
// Typedef groups nest; deeper nesting than this is taken for a broken dictionary.
constexpr int kMaxGroupDepth = 64;

// An object's name: the last part of its path.
std::string_view nameOf(std::string_view path) {
    return path.substr(path.rfind('/') + 1);
}

// Holds one page of names for the dump.
class TypeNamePage : public KS_Dumpable {
public:
    explicit TypeNamePage(const std::vector<ZnCXString>& names) : names_(names) {}
    KS_Dump* dumpContents(KS_Dump* dump, bool) override {
        dumpStart(dump, "KsCItfTypeNameRegistry");
        dump->writeHeadline(1, "KsCItfTypeNameRegistry", "");
        for (const ZnCXString& name : names_)
            dump->addProperty("TypeName", name, false);
        dumpFinish(dump);
        return nullptr;
    }

private:
    const std::vector<ZnCXString>& names_;
};

} // namespace

bool KsCItfTypeNameRegistry::init(KS_DataTypeServer* dataTypeServer, KsCItfMessages* messages) {
    dataTypeServer_ = dataTypeServer;
    messages_ = messages;
    return true;
}

bool KsCItfTypeNameRegistry::exit() {
    names_ = {};
    lookup_ = {};
    std::fill(std::begin(shapes_), std::end(shapes_), 0);
    return true;
}

void KsCItfTypeNameRegistry::addTypeName(const ZnCXString& name) {
    names_.push_back(name);
    lookup_.insert(name.str());
    std::size_t bits = shape(name.view());
    shapes_[bits / 64] |= std::uint64_t{1} << (bits % 64);
}

bool KsCItfTypeNameRegistry::loadTypedefs() {
    // Each run loads the dictionary anew.
    names_.clear();
    lookup_.clear();
    std::fill(std::begin(shapes_), std::end(shapes_), 0);
    znddapi::ZNCDDObject typedefs;
    typedefs.ConnectToDDObject("/Pool/Typedefs");
    if (loadSubtree(typedefs, 0)) {
        addTypeName("UNDEFINED_TYPE");
        return true;
    }
    if (messages_)
        messages_->reportError(nullptr, "Error when loading Typedef objects from data dictionary");
    return false;
}

bool KsCItfTypeNameRegistry::loadSubtree(const znddapi::ZNCDDObject& start, int depth) {
    if (depth > kMaxGroupDepth || !dataTypeServer_)
        return false;
    // A group is entered as its path resolves in the dictionary: as the first child of `start`
    // that has its name, since siblings may share a name. The names of the earlier siblings
    // tell which one that is without resolving every group from the root.
    std::unordered_map<std::string, znddapi::DDHandle, Hash, std::equal_to<>,
                       KsCItfAllocator<std::pair<const std::string, znddapi::DDHandle>>>
        firstOfName;
    for (znddapi::ZNCDDObject child = start.GetFirstChild();
         KS_DataDictionary::isValidDdHandle(child.GetHandle()); child = child.GetNextSibling()) {
        // Only later siblings look names up; the last child's is not worth noting.
        const bool noted = KS_DataDictionary::isValidDdHandle(child.GetNextSibling().GetHandle());
        znddapi::ZNCDDTypedefGroup group;
        if (group.ConnectToDDObject(child.GetHandle()) == 0) {
            const KsCItfDdPath groupPath(child);
            if (!groupPath.valid())
                return false;
            std::string name(nameOf(groupPath.text()));
            znddapi::DDHandle first = child.GetHandle();
            if (auto found = firstOfName.find(name); found != firstOfName.end())
                first = found->second;
            else if (noted)
                firstOfName.emplace(std::move(name), first);
            if (!loadSubtree(znddapi::ZNCDDObject(first), depth + 1))
                return false;
            continue;
        }
        ZnCXString fullName;
        if (!KS_DataDictionary::getObjectFullPathName(child.GetHandle(), fullName))
            reportInternalError("KsCItfTypeNameRegistry", 210);
        if (noted)
            firstOfName.try_emplace(std::string(nameOf(fullName.view())), child.GetHandle());
        znddapi::ZNCDDTypedef typedefObject;
        typedefObject.ConnectToDDObject(child.GetHandle());
        int baseType = 0;
        if (typedefObject.GetBaseType(&baseType) != 0)
            return false;
        if (baseType == kUnregisteredBaseType)
            continue;
        KS_DataType* type =
            dataTypeServer_->findTypeByName(fullName, KS_DimensionDescr{}, nullptr, false);
        if (!type)
            return false;
        addTypeName(type->getName());
    }
    return true;
}

void KsCItfTypeNameRegistry::dump() const {
    TypeNamePage page(names_);
    KS_DumpTree writer(GLB_GetHtmlColorServer());
    writer.setMasterFile("KsCItfTypeNameRegistry.html", "Title");
    writer.addProperty("TypeNames", &page, KS_Dump::ConnectType(0));
    writer.closeAllFiles();
}
