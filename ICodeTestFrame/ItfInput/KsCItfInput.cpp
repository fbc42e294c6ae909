#include "ItfInput/KsCItfInput.h"

#include "ItfMessages/KsCItfMessages.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool endsInItf(const char* name) {
    std::string_view text(name);
    return text.size() >= 3 && text.substr(text.size() - 3) == "itf";
}

// Directory entries whose type alone says that they are no test file.
bool isOtherThanFile(unsigned char type) {
    return type == DT_DIR || type == DT_FIFO || type == DT_SOCK || type == DT_CHR ||
           type == DT_BLK;
}

// A text file written on another system keeps its line structure, without CRs in literals.
void readCrLfAsLf(std::string& text) {
    std::size_t from = text.find("\r\n");
    if (from == std::string::npos)
        return;
    std::size_t to = from;
    for (; from < text.size(); ++from) {
        if (text[from] == '\r' && from + 1 < text.size() && text[from + 1] == '\n')
            continue;
        text[to++] = text[from];
    }
    text.resize(to);
}

// Reads an open regular file to its end; false on a read error.
bool readAll(int fd, std::string& content, off_t sizeHint) {
    if (sizeHint > 0)
        content.reserve(static_cast<std::size_t>(sizeHint));
    char buffer[64 * 1024];
    for (;;) {
        ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count > 0)
            content.append(buffer, static_cast<std::size_t>(count));
        else if (count == 0)
            return true;
        else if (errno != EINTR)
            return false;
    }
}

// Closed on every way out, an exhausted memory's exception included.
struct Directory {
    DIR* stream;
    ~Directory() {
        if (stream)
            ::closedir(stream);
    }
};

// Closes `fd` when the scope ends, unless it was closed on purpose before.
struct FileDescriptor {
    int fd;
    ~FileDescriptor() {
        if (fd >= 0)
            ::close(fd);
    }
    int release() {
        int closed = ::close(fd);
        fd = -1;
        return closed;
    }
};

} // namespace

bool KsCItfInput::init() {
    return true;
}

bool KsCItfInput::exit() {
    return true;
}

bool KsCItfInput::collectInputFiles(KsCItfInputFileList& files) {
    KsCItfInputNameList names;
    if (!listInputFiles(names))
        return false;
    for (const ZnCXString& name : names) {
        ReadResult result = readInputFile(name, files);
        if (result == ReadResult::Failed)
            return false;
        // Names are in base name order, so two files of one module are read one after the
        // other. Both would fill one host file, mixing their symbols and bodies.
        if (result == ReadResult::Read && files.size() >= 2) {
            const KsCItfInputFile* before = files[files.size() - 2];
            const KsCItfInputFile* last = files.back();
            if (before->getBaseName() == last->getBaseName()) {
                reportTestFrameError((ZnCXString("Test files ") + before->getFileName() + " and " +
                                      last->getFileName() +
                                      " have the same module name: " + last->getBaseName())
                                         .cstring());
                return false;
            }
        }
    }
    return true;
}

bool KsCItfInput::listInputFiles(KsCItfInputNameList& names, const char* path) {
    // Read through POSIX rather than std::filesystem, whose directory iterator allocates inside
    // noexcept functions: exhausted memory there would end the host's process.
    Directory directory{::opendir(path)};
    // A directory that cannot be listed is not an empty suite: the user could not tell them
    // apart.
    bool listed = directory.stream != nullptr;
    while (listed) {
        errno = 0;
        const dirent* entry = ::readdir(directory.stream);
        if (!entry) {
            listed = errno == 0;
            break;
        }
        if (!endsInItf(entry->d_name) || isOtherThanFile(entry->d_type))
            continue;
        if (entry->d_type != DT_REG) {
            // A link or an unknown type: what it names decides, if it can be found.
            struct stat status;
            if (::fstatat(::dirfd(directory.stream), entry->d_name, &status, 0) == 0 &&
                !S_ISREG(status.st_mode))
                continue;
        }
        names.push_back(ZnCXString(entry->d_name));
    }
    if (!listed) {
        // The current directory is named by its path, which the user can find.
        char current[PATH_MAX];
        const char* shown = std::string_view(path) == "." && ::getcwd(current, sizeof current)
                                ? current
                                : path;
        reportTestFrameError((ZnCXString("Error when listing directory ") + shown).cstring());
        return false;
    }
    std::sort(names.begin(), names.end(), [](const ZnCXString& a, const ZnCXString& b) {
        return compareFileNames(a, b) < 0;
    });
    return true;
}

KsCItfInput::ReadResult KsCItfInput::readInputFile(const ZnCXString& name,
                                                   KsCItfInputFileList& files) {
    auto fail = [&](const char* problem) {
        reportTestFrameError((ZnCXString(problem) + name).cstring());
        return ReadResult::Failed;
    };
    FileDescriptor file{::open(name.cstring(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    if (file.fd < 0) {
        // A socket cannot be opened at all; like anything else that is not a file, it is skipped.
        struct stat status;
        if (::stat(name.cstring(), &status) == 0 && !S_ISREG(status.st_mode))
            return ReadResult::Skipped;
        return fail("Error when opening file ");
    }
    struct stat status;
    if (::fstat(file.fd, &status) != 0)
        return fail("Error when opening file ");
    if (!S_ISREG(status.st_mode))
        return ReadResult::Skipped;
    std::string content;
    if (!readAll(file.fd, content, status.st_size))
        return fail("Error when reading file ");
    if (file.release() != 0)
        return fail("Error when closing file ");
    readCrLfAsLf(content);
    // The slot exists before the file, so the list always owns what was read.
    files.push_back(nullptr);
    files.back() = new KsCItfInputFile(name, baseNameOf(name), ZnCXString(std::move(content)));
    return ReadResult::Read;
}

ZnCXString KsCItfInput::baseNameOf(const ZnCXString& name) {
    return name.length() >= 4 ? name.head(name.length() - 4) : ZnCXString();
}

int KsCItfInput::compareFileNames(const ZnCXString& a, const ZnCXString& b) {
    static const ZnCXString library("znfxp");
    ZnCXString baseA = baseNameOf(a);
    ZnCXString baseB = baseNameOf(b);
    bool libraryA = baseA.startsWith(library);
    bool libraryB = baseB.startsWith(library);
    if (libraryA != libraryB)
        return libraryA ? -1 : 1;
    int order = baseA.compareWith(baseB);
    return order != 0 ? order : a.compareWith(b);
}
