#include "ItfInput/KsCItfInput.h"

#include "ItfMessages/KsCItfMessages.h"

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <string>
#include <sys/stat.h>

namespace {

// Reads the whole file; false when it cannot be opened or closed, with `problem` saying which.
bool readWhole(const std::string& name, std::string& content, const char*& problem) {
    std::FILE* file = std::fopen(name.c_str(), "r");
    if (!file) {
        problem = "Error when opening file ";
        return false;
    }
    char buffer[64 * 1024];
    std::size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        content.append(buffer, count);
    if (std::fclose(file) != 0) {
        problem = "Error when closing file ";
        return false;
    }
    return true;
}

// The directory is read through POSIX rather than std::filesystem: the library's directory
// iterator allocates inside noexcept functions, so exhausted memory there would end the host's
// process instead of becoming an internal error. Closed on every way out.
struct Directory {
    DIR* stream;
    ~Directory() {
        if (stream)
            ::closedir(stream);
    }
};

// Whether the entry is a regular file or a link to one.
bool isRegularFile(const dirent& entry) {
    if (entry.d_type != DT_UNKNOWN && entry.d_type != DT_LNK)
        return entry.d_type == DT_REG;
    struct stat status;
    return ::stat(entry.d_name, &status) == 0 && S_ISREG(status.st_mode);
}

} // namespace

bool KsCItfInput::init() {
    return true;
}

bool KsCItfInput::exit() {
    return true;
}

bool KsCItfInput::collectInputFiles(KsCItfInputFileList& files) {
    Directory directory{::opendir(".")};
    // A directory that cannot be searched holds no test files; neither does the rest of one
    // that cannot be read to its end.
    if (!directory.stream)
        return true;
    while (const dirent* entry = ::readdir(directory.stream)) {
        // Only regular files: a directory is not a test file, and opening a FIFO would block.
        if (!isRegularFile(*entry))
            continue;
        ZnCXString name(entry->d_name);
        if (name.length() < 3 || name.tail(3).compareWith("itf") != 0)
            continue;
        std::string content;
        const char* problem = nullptr;
        if (!readWhole(name.str(), content, problem)) {
            reportTestFrameError((ZnCXString(problem) + name).cstring());
            return false;
        }
        // The base name drops ".itf"; a name of three characters has an empty one.
        ZnCXString baseName = name.length() >= 4 ? name.head(name.length() - 4) : ZnCXString();
        // The slot exists before the file, so the list always owns what was read.
        files.push_back(nullptr);
        files.back() = new KsCItfInputFile(name, baseName, ZnCXString(std::move(content)));
    }
    std::stable_sort(files.begin(), files.end(),
                     [](const KsCItfInputFile* a, const KsCItfInputFile* b) {
                         return compareInputFiles(a, b) < 0;
                     });
    return true;
}

int KsCItfInput::compareInputFiles(const KsCItfInputFile* a, const KsCItfInputFile* b) {
    static const ZnCXString library("znfxp");
    ZnCXString baseA = a->getBaseName();
    ZnCXString baseB = b->getBaseName();
    bool libraryA = baseA.startsWith(library);
    bool libraryB = baseB.startsWith(library);
    if (libraryA != libraryB)
        return libraryA ? -1 : 1;
    int order = baseA.compareWith(baseB);
    return order != 0 ? order : a->getFileName().compareWith(b->getFileName());
}
