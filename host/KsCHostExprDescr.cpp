/*
 * Builds the host's expression descriptors from the configuration's data dictionary and turns them
 * into symbols on demand. Outermost variables are indexed by name at construction. The first
 * demand for any member of a structure builds the whole tree of descriptors, and the first symbol
 * demand for it builds the whole symbol tree, listing only the outermost symbol in the data
 * dictionary file. Descriptors, tuples and both maps are owned by the server for its lifetime.
 */
#include "KsCHostExprDescr.h"

#include "KsCHostApplicationServer.h"
#include "KsCHostClassServer.h"
#include "KsCHostConfig.h"
#include "KsCHostDataTypeServer.h"
#include "KsCHostScaleServer.h"
#include "KsCHostSymbolDB.h"
#include "KsCHostSymbolServers.h"

KsCDdSrcRef::~KsCDdSrcRef() = default;
KS_ExprDescr::~KS_ExprDescr() = default;
KS_ExprDescrTupel::~KS_ExprDescrTupel() = default;
KS_ExprDescrTupelServer::~KS_ExprDescrTupelServer() = default;
KS_ExpressionFactory::~KS_ExpressionFactory() = default;
KsCHostDdSrcRef::~KsCHostDdSrcRef() = default;
KsCHostExprDescrTupel::~KsCHostExprDescrTupel() = default;

KsCHostExprDescr::KsCHostExprDescr(int handle, const std::string& name, std::string_view path,
                                   KsCHostSmbClass* varClass, KS_DataType* type,
                                   KS_Scaling* scaling, bool isScalar, bool isStruct,
                                   KsCHostExprDescr* parent)
    : handle_(handle), identifier_(ZnCXString(name)), ddRef_(std::string(path)),
      varClass_(varClass), type_(type), scaling_(scaling), scalar_(isScalar), struct_(isStruct),
      parent_(parent) {}

KsCHostExprDescr::~KsCHostExprDescr() = default;

KsCVarClassId* KsCHostExprDescr::getExprDescrVariableClass() const {
    return varClass_;
}

namespace {

// A negative handle, such as the -1 of an unfound name, or one past the end is no variable, so
// callers may pass either unchecked.
bool isVariable(const KsCHostConfig& config, int handle) {
    return handle >= 0 && handle < static_cast<int>(config.ddObjects.size()) &&
           config.ddObjects[handle].kind == KsCHostDDObject::Kind::Variable;
}

} // namespace

KsCHostExprDescrServer::KsCHostExprDescrServer(
    const KsCHostConfig& config, KsCHostDataTypeServer& types, KsCHostClassServer& classes,
    KsCHostScaleServer& scalings, KsCHostSymbolDB& database, KsCHostApplicationServer& files)
    : config_(config), types_(types), classes_(classes), scalings_(scalings), database_(database),
      files_(files) {
    std::size_t variables = 0;
    for (const KsCHostDDObject& object : config.ddObjects)
        variables += object.kind == KsCHostDDObject::Kind::Variable;
    outermostByName_.reserve(variables);
    for (std::size_t i = 0; i < config.ddObjects.size(); ++i) {
        const KsCHostDDObject& object = config.ddObjects[i];
        // Only variables whose parent is not a variable count as outermost; emplace keeps the
        // first of two with one name.
        if (object.kind == KsCHostDDObject::Kind::Variable && !isVariable(config, object.parent))
            outermostByName_.emplace(object.name, static_cast<int>(i));
    }
}

KsCHostExprDescrServer::~KsCHostExprDescrServer() = default;

KsCHostExprDescr* KsCHostExprDescrServer::build(int handle, KsCHostExprDescr* parent) {
    const KsCHostDDObject& object = config_.ddObjects[handle];
    // A member without a class name takes its structure's; an outermost variable asks the class
    // server even with an empty name.
    KsCHostSmbClass* varClass = object.varClass.empty() && parent
                                    ? parent->varClass()
                                    : classes_.variableClass(object.varClass);
    // A named scaling wins, then a vector of `width` elements, then a matrix; e.g. width 4 without
    // a name gives a vector scaling and a non-scalar descriptor.
    KS_Scaling* scaling = nullptr;
    if (!object.scaling.empty())
        scaling = scalings_.getScalingByDDKey(ZnCXString(object.scaling), false);
    else if (object.width > 0)
        scaling = scalings_.getVector(object.width, 1.0, 0.0, nullptr);
    else if (object.rows > 0)
        scaling = scalings_.getMatrix(object.rows, object.columns, 1.0, 0.0, nullptr);
    else
        scaling = scalings_.getDefaultScaling();
    descriptors_.push_back(std::make_unique<KsCHostExprDescr>(
        handle, object.name, object.path, varClass, types_.dictionaryVariableType(handle), scaling,
        object.width == 0 && object.rows == 0, !object.children.empty(), parent));
    // Registered before the children are built, so that descriptor() finds every member of the
    // tree; children that are not variables get no component.
    KsCHostExprDescr* descr = descriptors_.back().get();
    byHandle_.emplace(handle, descr);
    for (int child : object.children)
        if (isVariable(config_, child))
            descr->addComponent(build(child, descr));
    return descr;
}

KsCHostExprDescr* KsCHostExprDescrServer::descriptor(int handle) {
    if (!isVariable(config_, handle))
        return nullptr;
    if (auto found = byHandle_.find(handle); found != byHandle_.end())
        return found->second;
    // A component's descriptor is made with its outermost structure's.
    int outermost = handle;
    while (isVariable(config_, config_.ddObjects[outermost].parent))
        outermost = config_.ddObjects[outermost].parent;
    build(outermost, nullptr);
    // The handle must be reachable from its outermost structure through children lists; at()
    // throws otherwise.
    return byHandle_.at(handle);
}

KS_ExprDescrTupel* KsCHostExprDescrServer::createExprDescrTupel(const ZnCXString& nameOrPath) {
    int handle = -1;
    // Without a leading "/", only outermost names are found, so a component's bare name leaves the
    // handle at -1 and gives a null tuple.
    if (nameOrPath.startsWith("/")) {
        handle = config_.findPath(nameOrPath.view());
    } else if (auto found = outermostByName_.find(nameOrPath.view());
               found != outermostByName_.end()) {
        handle = found->second;
    }
    KsCHostExprDescr* descr = descriptor(handle);
    if (!descr)
        return nullptr;
    // Built from the named variable outwards, so each tuple knows its sub-tuple.
    KsCHostExprDescrTupel* tuple = nullptr;
    // E.g. pos.inner.z makes z (no sub), inner (sub z) and pos (sub inner), and pos is returned;
    // every call makes new tuples.
    for (KsCHostExprDescr* d = descr; d; d = d->parent()) {
        tuples_.push_back(std::make_unique<KsCHostExprDescrTupel>(d, tuple));
        tuple = tuples_.back().get();
    }
    return tuple;
}

std::unique_ptr<KsCHostUnparamSymbol> KsCHostExprDescrServer::makeSymbol(KsCHostExprDescr* descr) {
    auto symbol = std::make_unique<KsCHostUnparamSymbol>(
        KsEHostListingKind::Variable, descr->getNameIdentifier().getName().str(),
        kKsCHostDefaultFlags, descr->getDataType(), descr->scaling(), descr->varClass(),
        descr->srcRef());
    for (KsCHostExprDescr* component : descr->components())
        symbol->addComponent(makeSymbol(component));
    // Moving the unique_ptr on to its owner leaves this address unchanged, so components are found
    // here later.
    symbols_.emplace(descr, symbol.get());
    return symbol;
}

bool KsCHostExprDescrServer::demandSymbolExpression(KS_ExprDescr* descr,
                                                    KsCUnparamSymbol*& symbol) {
    auto* host = dynamic_cast<KsCHostExprDescr*>(descr);
    // Foreign descriptors and those without a data type get no symbol, and `symbol` is left as it
    // was.
    if (!host || !host->getDataType())
        return false;
    if (auto found = symbols_.find(host); found != symbols_.end()) {
        symbol = found->second;
        return true;
    }
    KsCHostExprDescr* outermost = host;
    while (outermost->parent())
        outermost = outermost->parent();
    // A component's symbol is made only with its structure's: makeSymbol records the whole tree,
    // so the lookup below finds it, and a structure without a data type fails its components too.
    if (outermost != host) {
        KsCUnparamSymbol* structure = nullptr;
        if (!demandSymbolExpression(outermost, structure))
            return false;
        symbol = symbols_.at(host);
        return true;
    }
    // Only the outermost symbol is adopted and listed; its components are reached through it.
    KsCHostUnparamSymbol* made = database_.adopt(makeSymbol(host));
    files_.demandDataDictionaryFile()->table().symbols().addMember(made);
    symbol = made;
    return true;
}

// The structure tool hands out the leaves of the descriptor itself: the host's descriptors
// already are the dictionary variable's own, so a clone would describe the same objects.
KsCExprDescrStructTool::KsCExprDescrStructTool(KS_ExprDescrComponent* component)
    : component_(component) {}

KsCExprDescrStructTool::~KsCExprDescrStructTool() = default;

namespace {

void collectLeaves(const KsCHostExprDescr* descr, std::vector<KS_ExprDescr*>& leaves) {
    for (KsCHostExprDescr* component : descr->components()) {
        if (component->isSymbolKindStruct())
            collectLeaves(component, leaves);
        else
            leaves.push_back(component);
    }
}

} // namespace

bool KsCExprDescrStructTool::collectAllLeafComponents(const KsCExprDescrCloneData& data,
                                                      std::vector<KS_ExprDescr*>& leaves) {
    auto* descr = dynamic_cast<const KsCHostExprDescr*>(data.descr);
    // Leaves are appended depth-first to what `leaves` already holds; structure components are
    // descended into, not added.
    if (!descr || !descr->isSymbolKindStruct())
        return false;
    collectLeaves(descr, leaves);
    return true;
}
