// The device's files as the saves use them: whole-or-nothing writes, reads of regular files
// only, and no symbolic link followed anywhere below the data directory.
#include "platform/file_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace dvl {
namespace {

namespace fs = std::filesystem;
using Kind = FileStore::Kind;

// Reads without the store, so the checks do not rely on the code under test. It follows links, and
// a file that cannot be opened gives an empty string, so a match with non-empty text also shows
// that the file exists.
std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes straight to the path, following a link if there is one; the directory must already exist.
void write_file(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

// Gives each test a fresh root with two sibling directories: dir is handed to the store, and
// outside holds link targets that the store must not touch.
class FileStoreTest : public ::testing::Test {
  protected:
    FileStoreTest() {
        // mkdtemp replaces the six X characters in place with a unique suffix, so it needs this
        // writable string rather than a literal or a temporary's c_str().
        std::string pattern = (fs::temp_directory_path() / "dvl_store_test_XXXXXX").string();
        root = fs::path(::mkdtemp(pattern.data()));
        dir = root / "data";
        outside = root / "outside";
        fs::create_directories(dir);
        fs::create_directories(outside);
    }
    ~FileStoreTest() override {
        std::error_code ec;
        // The error_code overload does not throw on a file system error, which matters in a
        // destructor. Links are removed as links, without being followed.
        fs::remove_all(root, ec);
    }

    FileStore& store = posix_file_store();
    fs::path root;
    fs::path dir;
    fs::path outside;
};

TEST_F(FileStoreTest, AWriteReplacesTheFileWholeAndLeavesNoTemporaryFile) {
    // A write returns an error value, so false means success here, and EXPECT_TRUE on a write
    // elsewhere means it was refused.
    ASSERT_FALSE(store.write(dir, "save.json", "first"));
    ASSERT_FALSE(store.write(dir, "save.json", "second"));
    EXPECT_EQ(read_file(dir / "save.json"), "second");
    EXPECT_EQ(store.read(dir, "save.json", 100), "second");
    EXPECT_FALSE(fs::exists(dir / "save.json.tmp"));

    // What a crash left under the temporary name is replaced, not written through.
    write_file(dir / "save.json.tmp", "a much longer half-written text");
    // The new text is shorter than the leftover, so reusing the old temporary file without
    // emptying it would leave a visible tail.
    ASSERT_FALSE(store.write(dir, "save.json", "third"));
    EXPECT_EQ(read_file(dir / "save.json"), "third");
    EXPECT_FALSE(fs::exists(dir / "save.json.tmp"));

    // Missing directories are made on the way, the data directory included.
    ASSERT_FALSE(store.write(dir / "new", "slots/a.json", "x"));
    EXPECT_EQ(read_file(dir / "new" / "slots" / "a.json"), "x");
}

TEST_F(FileStoreTest, NoLinkInTheDataDirectoryLeadsAWriteElsewhere) {
    write_file(outside / "target", "precious");
    // The first round puts the link at the final name, the second at the temporary name, as either
    // could carry the bytes to the target.
    for (const char* name : {"save.json", "save.json.tmp"}) {
        SCOPED_TRACE(name);
        fs::create_symlink(outside / "target", dir / name);
        ASSERT_FALSE(store.write(dir, "save.json", "new"));
        EXPECT_EQ(read_file(outside / "target"), "precious");
        // The link itself was replaced by a file of our own.
        EXPECT_EQ(store.kind(dir, "save.json"), Kind::REGULAR);
        EXPECT_EQ(read_file(dir / "save.json"), "new");
        // Clears the directory so that the next round meets only its own link.
        fs::remove(dir / "save.json");
    }

    fs::create_directory_symlink(outside, dir / "link");
    // A link in the middle of the path is refused, not replaced, and not even a temporary file may
    // appear behind it.
    EXPECT_TRUE(store.write(dir, "link/x.json", "new"));
    EXPECT_FALSE(fs::exists(outside / "x.json"));
    EXPECT_FALSE(fs::exists(outside / "x.json.tmp"));
}

TEST_F(FileStoreTest, OnlyRegularFilesAreReadAndNoLinkIsFollowed) {
    write_file(outside / "target", "secret");
    fs::create_symlink(outside / "target", dir / "file_link");
    fs::create_directory_symlink(outside, dir / "dir_link");
    fs::create_directory(dir / "sub");
    // A pipe nobody writes to: opening it for reading in the usual way would wait for ever.
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0644), 0);
    // The two sizes straddle the limit of 100 passed to read: 101 bytes are refused whole rather
    // than cut short, and exactly 100 are returned. The kind is REGULAR for both.
    write_file(dir / "big", std::string(101, 'x'));
    write_file(dir / "fits", std::string(100, 'x'));

    struct Case {
        const char* name;
        Kind kind;
        bool readable;
    };
    for (const Case& c :
         {Case{"file_link", Kind::OTHER, false}, Case{"dir_link/target", Kind::NONE, false},
          Case{"sub", Kind::OTHER, false}, Case{"pipe", Kind::OTHER, false},
          Case{"big", Kind::REGULAR, false}, Case{"fits", Kind::REGULAR, true},
          Case{"missing", Kind::NONE, false}}) {
        SCOPED_TRACE(c.name);
        // A link as the last part is reported as OTHER, while a path through a linked directory is
        // NONE, although the target exists behind it.
        EXPECT_EQ(store.kind(dir, c.name), c.kind);
        EXPECT_EQ(store.read(dir, c.name, 100).has_value(), c.readable);
    }
}

TEST_F(FileStoreTest, RemovingALinkLeavesItsTarget) {
    write_file(outside / "target", "keep");
    fs::create_symlink(outside / "target", dir / "link");
    EXPECT_TRUE(store.remove(dir, "link"));
    EXPECT_FALSE(fs::is_symlink(dir / "link"));
    EXPECT_EQ(read_file(outside / "target"), "keep");
    // True means that the name is gone afterwards, so removing a missing file succeeds too.
    EXPECT_TRUE(store.remove(dir, "never_there"));
}

TEST_F(FileStoreTest, ARenameMovesARegularFileOverWhateverHeldTheName) {
    write_file(outside / "target", "precious");
    write_file(dir / "save.json", "broken");
    fs::create_symlink(outside / "target", dir / "aside.json");
    // Like write, rename returns an error value, so false is success. The link holding the new
    // name is replaced, not followed.
    ASSERT_FALSE(store.rename(dir, "save.json", "aside.json"));
    EXPECT_EQ(store.kind(dir, "save.json"), Kind::NONE);
    EXPECT_EQ(store.kind(dir, "aside.json"), Kind::REGULAR);
    EXPECT_EQ(read_file(dir / "aside.json"), "broken");
    EXPECT_EQ(read_file(outside / "target"), "precious");

    // Only a regular file moves, and only within its directory.
    fs::create_symlink(outside / "target", dir / "link");
    fs::create_directory(dir / "sub");
    for (const char* name : {"link", "sub", "missing"}) {
        EXPECT_TRUE(store.rename(dir, name, "moved")) << name;
    }
    // The directory sub exists, so the refusal comes from leaving the directory, not from a
    // missing destination.
    EXPECT_TRUE(store.rename(dir, "aside.json", "sub/aside.json"));
    EXPECT_TRUE(store.rename(dir, "aside.json", "../aside.json"));
    EXPECT_FALSE(fs::exists(dir / "moved"));
    EXPECT_TRUE(fs::is_symlink(dir / "link"));
    EXPECT_EQ(read_file(dir / "aside.json"), "broken");
}

TEST_F(FileStoreTest, OnlyPlainRelativeNamesAreFilesOfTheStore) {
    using namespace std::string_literals;
    // The s suffix keeps the full length of the name with an embedded zero byte. As a plain C
    // string it would end at x.json, an acceptable name.
    for (const std::string& bad :
         {""s, "/tmp/x.json"s, "../x.json"s, "a/../../x.json"s, "./x"s, "dir/"s, "x.json\0.txt"s}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(is_plain_relative_path(bad));
        EXPECT_TRUE(store.write(dir, bad, "x").has_value());
    }
    EXPECT_TRUE(is_plain_relative_path("slots/a.json"));
    // Looks for x.json where a shortened zero-byte name would land, and below in root, where the
    // names with .. would lead.
    EXPECT_FALSE(fs::exists(dir / "x.json"));
    EXPECT_FALSE(fs::exists(root / "x.json"));
}

}  // namespace
}  // namespace dvl
