// Finds the test files: every regular file of the current directory whose name ends in "itf",
// read whole, the "znfxp" modules first.
#pragma once

#include "ItfBase/KsCItfMemory.h"
#include "ItfHostInterface/ZnCXString.h"
#include "ItfInput/KsCItfInputFile.h"

#include <vector>

using KsCItfInputFileList = std::vector<KsCItfInputFile*, KsCItfAllocator<KsCItfInputFile*>>;
using KsCItfInputNameList = std::vector<ZnCXString, KsCItfAllocator<ZnCXString>>;

class KsCItfInput : public KsCItfObject {
public:
    // How reading one listed name ended.
    enum class ReadResult { Read, Skipped, Failed };

    virtual ~KsCItfInput() = default;
    virtual bool init();
    virtual bool exit();

    // Appends the test files to `files` in their order; the caller deletes them. On a directory
    // that cannot be listed or a file that cannot be read, reports it and answers false; files
    // read before stay in the list.
    bool collectInputFiles(KsCItfInputFileList& files);

    // The names in the current directory that end in "itf" and may be test files, in the order
    // of the run: entries known to be directories, FIFOs, sockets or devices are left out; a
    // name whose file cannot be found (a dangling link) stays, so that reading it reports it.
    // False, reported, when the directory cannot be listed. The run lists the current
    // directory; tests name others, or override it to stand in for a folder that no one may
    // list (root lists every folder).
    virtual bool listInputFiles(KsCItfInputNameList& names, const char* directory = ".");

    // Reads the file `name` whole and appends it to `files`. What is opened is checked again:
    // anything swapped in for a regular file since the listing is skipped unread (a FIFO is
    // opened without waiting for a writer). A file that cannot be opened, read or closed is
    // reported. CR LF line ends are read as LF.
    ReadResult readInputFile(const ZnCXString& name, KsCItfInputFileList& files);

    // Negative when the file named `a` comes first: "znfxp" modules first, then by base name;
    // equal base names by file name, so the order never depends on the directory or memory.
    static int compareFileNames(const ZnCXString& a, const ZnCXString& b);
    static int compareInputFiles(const KsCItfInputFile* a, const KsCItfInputFile* b) {
        return compareFileNames(a->getFileName(), b->getFileName());
    }

    // The name without ".itf"; a name of three characters has an empty one.
    static ZnCXString baseNameOf(const ZnCXString& name);
};
