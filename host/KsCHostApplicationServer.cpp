/*
 * Hands out the files the module asks for and creates each one on first demand: C files and
 * library files keyed by module name, a single data dictionary file, and header files. Every file
 * is owned by `files_` through a unique_ptr, so a returned pointer stays valid for the server's
 * lifetime. `byModule_` maps a module name to its file, so a repeated demand, whether from the
 * module or from the code model's symbols, yields the same file.
 */
#include "KsCHostApplicationServer.h"

#include "KsCHostConfig.h"

KsCSubApplication::~KsCSubApplication() = default;
KsCApplicationServer::~KsCApplicationServer() = default;
KS_FileServer::~KS_FileServer() = default;
KsCHostSubApplication::~KsCHostSubApplication() = default;

KsCHostApplicationServer::KsCHostApplicationServer() : userSubApplication_("UserSubAppl") {}

KsCHostApplicationServer::~KsCHostApplicationServer() = default;

bool KsCHostApplicationServer::isLibraryModule(std::string_view module) {
    // Only these three names become library files; any other module name, such as "ctrl", becomes
    // a C file.
    return module == "znfxp" || module == "znfxp_a" || module == "znfxp_b";
}

KsCHostFile* KsCHostApplicationServer::add(KsCHostFile::Kind kind, const std::string& baseName) {
    files_.push_back(std::make_unique<KsCHostFile>(kind, baseName, this));
    return files_.back().get();
}

// A module demanded twice gets one file: "znfxp_a" demanded from demandZnfxpAFile and again by
// name returns the same Library file.
KsCHostFile* KsCHostApplicationServer::demandModuleFile(const std::string& module) {
    if (auto found = byModule_.find(module); found != byModule_.end())
        return found->second;
    // Any test file's base name names its module, "pi-controller" and "my test" alike: the
    // listing shows it as it is.
    KsCHostFile* file = add(
        isLibraryModule(module) ? KsCHostFile::Kind::Library : KsCHostFile::Kind::CFile, module);
    byModule_.emplace(module, file);
    return file;
}

// The data dictionary file is created once and, unlike module files, gets no server.
KsCHostFile* KsCHostApplicationServer::demandDataDictionaryFile() {
    if (!dataDictionaryFile_) {
        files_.push_back(std::make_unique<KsCHostFile>(KsCHostFile::Kind::DataDictionary,
                                                       "DataDictionary", nullptr));
        dataDictionaryFile_ = files_.back().get();
    }
    return dataDictionaryFile_;
}

// Headers are not recorded in `byModule_`, so two calls for one file make two headers with the
// same base name.
KsCHostFile* KsCHostApplicationServer::makeHeader(const KsCHostFile& file) {
    files_.push_back(
        std::make_unique<KsCHostFile>(KsCHostFile::Kind::Header, file.baseName(), nullptr));
    return files_.back().get();
}

// The module is looked up or created by the identifier's string, so a file demanded here is shared
// with model symbols declared for the same module.
bool KsCHostApplicationServer::demandCgOwnedCFile(KsCSubApplication*, const KsCCIdentifier& name,
                                                  KsCSrcRef*, KsCIcFileId*& file) {
    KsCHostFile* found = demandModuleFile(name.getName().str());
    if (!found)
        return false;
    file = found;
    return true;
}

bool KsCHostApplicationServer::demandZnfxpFile(KsCSrcRef*, KsCIcFileId*& file) {
    file = demandModuleFile("znfxp");
    return true;
}

bool KsCHostApplicationServer::demandZnfxpAFile(KsCSrcRef*, KsCIcFileId*& file) {
    file = demandModuleFile("znfxp_a");
    return true;
}

bool KsCHostApplicationServer::demandZnfxpBFile(KsCSrcRef*, KsCIcFileId*& file) {
    file = demandModuleFile("znfxp_b");
    return true;
}
