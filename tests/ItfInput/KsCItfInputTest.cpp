/*
 * Exercises the collection of test files from a directory: names are listed, each taken file is
 * read into an object carrying its module name and text, and problems go to the shared message
 * server. The fixture makes its temporary directory the current one for each test and restores the
 * previous one afterwards, so the default listing sees only what the test writes. Cases swap
 * entries between listing and reading, lock directories and files, and check how line ends and odd
 * bytes survive reading.
 */
#include "ItfInput/KsCItfInput.h"
#include "ItfTestSupport.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Turns collected files into "module=content" strings and deletes each file object; the list is
// then cleared so it keeps no pointer to a deleted object.
std::vector<std::string> described(KsCItfInputFileList& files) {
    std::vector<std::string> names;
    for (KsCItfInputFile* file : files) {
        names.push_back(file->getBaseName().str() + "=" + file->getContent().str());
        delete file;
    }
    files.clear();
    return names;
}

// Runs the input with `dir` as the current directory.
class KsCItfInputTest : public ItfHostTest {
public:
    // Members are initialised before this body runs, so previous_ already holds the directory in
    // force before the switch.
    KsCItfInputTest() { std::filesystem::current_path(dir.path()); }
    ~KsCItfInputTest() override { std::filesystem::current_path(previous_); }

    std::vector<std::string> collect(bool expected = true) {
        KsCItfInputFileList files;
        // Success is checked here, but the gathered files are returned either way, since a failing
        // run can still collect some.
        EXPECT_EQ(input.collectInputFiles(files), expected);
        return described(files);
    }
    void makeFifo(const char* name) { ASSERT_EQ(::mkfifo(name, 0600), 0); }
    void makeDirectory(const char* name) { ASSERT_TRUE(std::filesystem::create_directory(name)); }
    void makeNothing(const char*) {}
    // A bound socket leaves its node in the directory; the descriptor is closed at once.
    void makeSocket(const char* name) {
        int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        // A relative name in sun_path binds in the current directory, which is the test directory;
        // snprintf keeps the name within the fixed array.
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", name);
        EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
    }

    std::filesystem::path previous_ = std::filesystem::current_path();
    ItfTempDir dir;
    KsCItfInput input;
};

TEST_F(KsCItfInputTest, TakesTheTestFilesInTheirOrder) {
    dir.write("b.itf", "B");
    dir.write("a.itf", "A");
    dir.write("znfxp_mul.itf", "Z");
    dir.write("notes.txt", "not taken");
    dir.write("xitf", "X");
    dir.write("empty.itf", "");
    std::filesystem::create_directory(dir.path() / "old.itf");
    std::filesystem::create_symlink("a.itf", dir.path() / "link.itf");
    makeFifo("pipe.itf");
    makeSocket("socket.itf");
    // Names ending in "itf" are taken when they are regular files or links to one; "notes.txt",
    // the directory, the FIFO and the socket are passed over without a message. The module name
    // drops the last four characters, so "xitf" gives an empty name and "link.itf" gives "link"
    // with its target's text. Names starting with "znfxp_" come first.
    EXPECT_EQ(collect(),
              (std::vector<std::string>{"znfxp_mul=Z", "=X", "a=A", "b=B", "empty=", "link=A"}));
    EXPECT_TRUE(messages().empty());
}

TEST_F(KsCItfInputTest, TheOrderDoesNotDependOnTheDirectory) {
    // Created in two different orders in two directories: the same list, and the same refusal
    // of the two files of module "a", which would share one host file.
    const char* names[] = {"b.itf", "a_itf", "znfxp_b.itf", "a.itf", "znfxp_a.itf", "B.itf"};
    std::vector<std::string> forward, backward;
    for (const char* name : names)
        dir.write(name, name);
    forward = collect(false);
    ItfTempDir other;
    for (auto name = std::rbegin(names); name != std::rend(names); ++name)
        other.write(*name, *name);
    std::filesystem::current_path(other.path());
    backward = collect(false);
    EXPECT_EQ(forward, backward);
    // The rest follow the byte order of the whole name: uppercase "B" before lowercase "a", and
    // "a.itf" before "a_itf" because '.' precedes '_'. Both files of module "a" are still
    // returned, though the run fails.
    EXPECT_EQ(forward, (std::vector<std::string>{"znfxp_a=znfxp_a.itf", "znfxp_b=znfxp_b.itf",
                                                 "B=B.itf", "a=a.itf", "a=a_itf"}));
    // Messages are not cleared between the two collections, so each one reports the clash once.
    const std::string refused =
        "ICode test frame error: Test files a.itf and a_itf have the same module name: a";
    EXPECT_EQ(texts(), (std::vector<std::string>{refused, refused}));
}

TEST_F(KsCItfInputTest, ADanglingLinkIsAFileThatCannotBeOpened) {
    dir.write("a.itf", "A");
    std::filesystem::create_symlink("missing.itf", dir.path() / "dangling.itf");
    // The link is listed but cannot be opened; the other file is still taken and the run fails.
    EXPECT_EQ(collect(false), (std::vector<std::string>{"a=A"}));
    EXPECT_EQ(texts(), (std::vector<std::string>{
                           "ICode test frame error: Error when opening file dangling.itf"}));
}

// The entry is checked again when it is read, so a special file put in place of the listed one is
// skipped quietly while a missing one fails with a message; no file object is made in any case.
TEST_F(KsCItfInputTest, WhatIsSwappedInAfterTheListingIsCheckedAgain) {
    struct Case {
        const char* what;
        void (KsCItfInputTest::*make)(const char*);
        KsCItfInput::ReadResult result;
        const char* message;
    };
    const Case cases[] = {
        // A FIFO opened the usual way would wait for a writer forever.
        {"fifo", &KsCItfInputTest::makeFifo, KsCItfInput::ReadResult::Skipped, nullptr},
        {"socket", &KsCItfInputTest::makeSocket, KsCItfInput::ReadResult::Skipped, nullptr},
        {"directory", &KsCItfInputTest::makeDirectory, KsCItfInput::ReadResult::Skipped, nullptr},
        {"nothing", &KsCItfInputTest::makeNothing, KsCItfInput::ReadResult::Failed,
         "ICode test frame error: Error when opening file x.itf"},
    };
    for (const Case& c : cases) {
        KsCHostMessageServer::instance().clear();
        dir.write("x.itf", "int x;");
        KsCItfInputNameList names;
        ASSERT_TRUE(input.listInputFiles(names));
        ASSERT_EQ(names.size(), 1u);
        std::filesystem::remove(dir.path() / "x.itf");
        (this->*c.make)("x.itf");
        KsCItfInputFileList files;
        EXPECT_EQ(input.readInputFile(names[0], files), c.result) << c.what;
        EXPECT_TRUE(files.empty()) << c.what;
        EXPECT_EQ(texts(),
                  c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{})
            << c.what;
        // Clears whatever was swapped in so the next case can write x.itf again; for "nothing"
        // there is nothing to remove.
        std::filesystem::remove(dir.path() / "x.itf");
    }
}

TEST_F(KsCItfInputTest, ADirectoryThatCannotBeListedFailsTheRun) {
    dir.write("a.itf", "A");
    // Not a directory at all: refused whoever runs the test.
    KsCItfInputNameList names;
    EXPECT_FALSE(input.listInputFiles(names, "a.itf"));
    EXPECT_EQ(texts(), (std::vector<std::string>{
                           "ICode test frame error: Error when listing directory a.itf"}));
    if (::geteuid() == 0)
        GTEST_SKIP() << "root lists every directory";
    KsCHostMessageServer::instance().clear();
    // Search permission alone lets the path be used but not read, so listing fails; root ignores
    // this, hence the skip above.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_exec);
    collect(false);
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);
    EXPECT_EQ(texts(), (std::vector<std::string>{"ICode test frame error: Error when listing "
                                                 "directory " +
                                                 dir.path().string()}));
}

// The run's own listing failing, whoever runs the test: collecting stops there, reported once,
// instead of running an empty suite.
TEST_F(KsCItfInputTest, ARunWhoseFolderCannotBeListedCollectsNothingAndFails) {
    class Unlistable : public KsCItfInput {
    public:
        bool listInputFiles(KsCItfInputNameList& names, const char*) override {
            return KsCItfInput::listInputFiles(names, "no such folder");
        }
    } unlistable;
    dir.write("a.itf", "A");
    KsCItfInputFileList files;
    // The override ignores the directory it is given and lists one that does not exist, so
    // collection stops even with a.itf present.
    EXPECT_FALSE(unlistable.collectInputFiles(files));
    EXPECT_TRUE(files.empty());
    EXPECT_EQ(texts(), (std::vector<std::string>{
                           "ICode test frame error: Error when listing directory no such folder"}));
}

TEST_F(KsCItfInputTest, TextIsReadAsText) {
    // CR LF ends a line like LF; a lone CR, Ctrl-Z and NUL are ordinary bytes, and nothing after
    // them is lost.
    using namespace std::string_literals;
    dir.write("a.itf", "x\r\ny\rz\r\n\x1a after\0 NUL\r\r\n"s);
    // In "\r\r\n" only the CR directly before LF goes, leaving one CR. The s suffix keeps the
    // embedded NUL, where a plain literal would end the string.
    EXPECT_EQ(collect(), (std::vector<std::string>{"a=x\ny\rz\n\x1a after\0 NUL\r\n"s}));
}

TEST_F(KsCItfInputTest, ReadsTheWholeTextByteForByte) {
    // No CR LF pair occurs here, so every byte, the lone CR and the high bytes included, must come
    // back unchanged.
    std::string text = "line 1\rline 2\n\xe4\xff";
    text += std::string(200000, 'x');
    dir.write("big.itf", text);
    auto names = collect();
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0], "big=" + text);
}

TEST_F(KsCItfInputTest, UnreadableFileIsReported) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    dir.write("secret.itf", "x");
    // No permissions at all on the file: it is listed but opening fails, giving exactly one
    // message.
    std::filesystem::permissions(dir.path() / "secret.itf", std::filesystem::perms::none);
    collect(false);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, "ICode test frame error: Error when opening file secret.itf");
}

} // namespace
