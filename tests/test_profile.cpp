#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "fixtures/bound_by_permissions.h"
#include "fixtures/text_file.h"
#include "platform/file_replace.h"
#include "platform/profile.h"

namespace fs = std::filesystem;

namespace {

// Names starting with a dot are listed too, which is how a leftover temporary file shows up. The
// order is unspecified, so callers that expect several names sort them first.
std::vector<std::string> entriesOf(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(directory)) names.push_back(e.path().filename());
    return names;
}

// The default is a text that no test file uses as a value, so a missing key can be told from one
// that is present but empty. The returned count must equal the length of the text without its
// terminating NUL.
std::string readString(const char* section, const char* key, const char* file = "test.ini",
                       const char* def = "<default>") {
    char buffer[256];
    const std::size_t n = getPrivateProfileString(section, key, def, buffer, sizeof buffer, file);
    EXPECT_EQ(n, std::string(buffer).size());
    return buffer;
}

// Each test gets a fresh directory and resolves bare file names in it.
class Profile : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's own name becomes the folder name, which keeps the tests of this fixture apart
        // on disk.
        dir = std::string(TOVRIN_TEST_TMP) + "/profile/" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // An interrupted run may have left the folder read-only, which would stop remove_all. On a
        // first run the folder does not exist, so errors are ignored here.
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(dir, ignored);
        fs::create_directories(dir);
        setProfileDirectory(dir);
        file = dir + "/test.ini";
    }
    void TearDown() override {
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ignored);
        // An empty name drops the override, so the directory follows the environment again.
        setProfileDirectory("");
    }
    std::error_code ignored;
    std::string dir;
    // Full path for looking at the file directly; the functions under test are mostly given the
    // bare name "test.ini".
    std::string file;
};

struct ReadCase {
    const char* content;
    const char* section;
    const char* key;
    const char* expected;
};

TEST_F(Profile, LooksUpKeysWithClassicSemantics) {
    // Names match without regard to case and the first matching key wins. Blanks around names and
    // values are dropped, then one pair of equal quotes is removed, so blanks inside the quotes
    // survive. An unpaired quote stays as text, and a line without an equals sign is no key at
    // all.
    const ReadCase cases[] = {
        {"[TOVRIN]\ngamespeed=30\n", "Tovrin", "GameSpeed", "30"},
        {"[S]\nk=1\nK=2\n", "S", "k", "1"},
        {"[S]\na=1\n[s]\nk=2\n", "S", "k", "<default>"},  // only the first section counts
        {"[A]\nk=1\n[B]\nx=2\n", "B", "k", "<default>"},
        {"k=1\n[S]\n", "S", "k", "<default>"},
        {"[Tovrin2]\nk=1\n", "Tovrin", "k", "<default>"},
        {"[S]\nkey2=1\n", "S", "key", "<default>"},
        {"  [ S ]  \n \t k \t=\t  v w \t\n", "S", "k", "v w"},
        {"[S]\nk=\"  spaced  \"\n", "S", "k", "  spaced  "},
        {"[S]\nk=  ' x '  \n", "S", "k", " x "},
        {"[S]\nk=\"x'\n", "S", "k", "\"x'"},
        {"[S]\nk=\"\n", "S", "k", "\""},
        {"[S]\nk=\"\"\n", "S", "k", ""},
        {"[S]\n;k=1\nk=2\n", "S", "k", "2"},
        {"[S]\n  ; k=1\n", "S", "k", "<default>"},
        {"[S]\nk\nk=3\n", "S", "k", "3"},
        {"[S]\nk=\nk=4\n", "S", "k", ""},  // present but empty is not missing
        {"[S]\r\nk=v\r\n", "S", "k", "v"},
        {"[S]\nk=a=b\n", "S", "k", "a=b"},
        {"[S]\nk=v", "S", "k", "v"},
        {"", "S", "k", "<default>"},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.content);
        writeText(file, c.content);
        EXPECT_EQ(readString(c.section, c.key), c.expected);
    }
    // A NUL byte inside the file, which a C string literal above cannot carry past itself.
    const char binary[] = "[S]\nk=a\0b\nj=\xff\xfe\n";
    // The length is passed along so that the inner NUL reaches the file; the - 1 leaves out the
    // one that ends the literal.
    writeText(file, std::string(binary, sizeof binary - 1));
    // The value ends at the NUL, but the line does not: j on the next line is still found.
    EXPECT_EQ(readString("S", "k"), "a");
    EXPECT_EQ(readString("S", "j"), "\xff\xfe");
}

TEST_F(Profile, ReadsIntegersAsSignAndDigitsSaturating) {
    // Blanks are skipped, then one sign is taken, then digits up to the first other character:
    // "3.9" gives 3, "0x1A" gives 0 and "+-5" has no digit after its sign, so it gives 0. Numbers
    // outside the int32_t range stop at its nearest end.
    const struct {
        const char* text;
        int32_t expected;
    } cases[] = {
        {"12abc", 12},
        {"-5", -5},
        {"+7", 7},
        {" 42 ", 42},
        {"\" 42 \"", 42},
        {"\t-12", -12},
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {"+-5", 0},
        {"- 5", 0},
        {"007", 7},
        {"0x1A", 0},
        {"3.9", 3},
        {"2147483647", INT32_MAX},
        {"2147483648", INT32_MAX},
        {"99999999999999999999999999", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"-2147483649", INT32_MIN},
        {"-99999999999999999999999999", INT32_MIN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        writeText(file, std::string("[S]\nn=") + c.text + "\n");
        // The default 77 must not appear for text without digits: the key exists, so its value
        // counts as 0. The default is for a missing key or section, as checked after the loop.
        EXPECT_EQ(getPrivateProfileInt("S", "n", 77, "test.ini"), c.expected);
    }
    EXPECT_EQ(getPrivateProfileInt("S", "missing", 77, "test.ini"), 77);
    EXPECT_EQ(getPrivateProfileInt("T", "n", -3, "test.ini"), -3);
}

TEST_F(Profile, MissingOrUnreadableFileGivesDefaults) {
    EXPECT_EQ(readString("S", "k", "absent.ini"), "<default>");
    EXPECT_EQ(getPrivateProfileInt("S", "k", 5, "absent.ini"), 5);
    EXPECT_FALSE(fs::exists(dir + "/absent.ini"));  // reading never creates
}

TEST_F(Profile, StringIsCutToBufferSize) {
    writeText(file, "[S]\nk=abcdef\n");
    // Filled with x so that the comparisons below succeed only if the call itself puts the
    // terminating NUL in place.
    char buffer[8] = "xxxxxxx";
    // The size includes the NUL: 4 leaves room for "abc", and 1 leaves room for the NUL alone. The
    // count returned is that of the characters stored, not the length of the full value.
    EXPECT_EQ(getPrivateProfileString("S", "k", "", buffer, 4, "test.ini"), 3u);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(getPrivateProfileString("S", "k", "", buffer, 1, "test.ini"), 0u);
    EXPECT_STREQ(buffer, "");
    // A default is cut in the same way as a value from the file.
    EXPECT_EQ(getPrivateProfileString("S", "none", "default", buffer, 5, "test.ini"), 4u);
    EXPECT_STREQ(buffer, "defa");
}

// A file with comments, other sections, indented and duplicate keys, joined with the given ending.
std::string fixture(const std::vector<std::string>& lines, const std::string& eol) {
    std::string text;
    // The last line gets an ending too, so a line appended later needs no separator in front of
    // it.
    for (const std::string& line : lines) text += line + eol;
    return text;
}

// The tests below use positions in this list: 5 is the first gamespeed line of [tovrin] and 8 the
// first of the two blank lines after that section's keys.
const std::vector<std::string> kFixture = {
    "; Tovrin",
    "[Other]",
    "GameSpeed=1",
    "",
    "[tovrin]",
    "  gamespeed = 30 ",
    "GameSpeed=31",
    "HS01Name=Anna",
    "",
    "",
    "[Last]",
    "x = 1",
};

TEST_F(Profile, WriteRewritesFirstMatchingLineAndKeepsAllOthers) {
    for (const std::string eol : {"\n", "\r\n"}) {
        SCOPED_TRACE(eol.size());
        writeText(file, fixture(kFixture, eol));
        EXPECT_TRUE(writePrivateProfileString("Tovrin", "GameSpeed", "48", "test.ini"));
        std::vector<std::string> expected = kFixture;
        // The key keeps the file's spelling, not the caller's, while the indentation and the
        // blanks around the equals sign go. The line of the same name in [Other] and the duplicate
        // at position 6 stay as they were.
        expected[5] = "gamespeed=48";
        EXPECT_EQ(readText(file), fixture(expected, eol));
    }
}

TEST_F(Profile, WriteAppendsMissingKeyAtEndOfItsSection) {
    for (const std::string eol : {"\n", "\r\n"}) {
        SCOPED_TRACE(eol.size());
        writeText(file, fixture(kFixture, eol));
        EXPECT_TRUE(writePrivateProfileString("TOVRIN", "Music", "-1", "test.ini"));
        std::vector<std::string> expected = kFixture;
        // The new key goes directly after HS01Name=Anna, so the blank lines still separate the
        // section from [Last].
        expected.insert(expected.begin() + 8, "Music=-1");
        EXPECT_EQ(readText(file), fixture(expected, eol));

        // This write starts from the result of the previous one, so expected carries both changes.
        EXPECT_TRUE(writePrivateProfileString("Last", "y", "2", "test.ini"));
        expected.push_back("y=2");
        EXPECT_EQ(readText(file), fixture(expected, eol));
    }
}

TEST_F(Profile, WriteAppendsMissingSectionAtEnd) {
    for (const std::string eol : {"\n", "\r\n"}) {
        SCOPED_TRACE(eol.size());
        writeText(file, fixture(kFixture, eol));
        EXPECT_TRUE(writePrivateProfileString("Neu", "k", "v", "test.ini"));
        std::vector<std::string> expected = kFixture;
        // The new section follows the last line directly, with no blank line put between them.
        expected.push_back("[Neu]");
        expected.push_back("k=v");
        EXPECT_EQ(readText(file), fixture(expected, eol));
    }
}

TEST_F(Profile, WriteInsertsBeforeTrailingBlanksAndCommentsWithTheFilesEnding) {
    // A last line without an ending gets one only when something is added after it; rewriting that
    // line itself leaves it without. In the lone CR case a plain "\n" would join the CR into one
    // CRLF ending and lose it as text, so the old line is closed with "\r\n" although the first
    // line ends in "\n".
    const struct {
        const char* before;
        const char* section;
        const char* after;
    } cases[] = {
        {"[S]\r\na=1", "S", "[S]\r\na=1\r\nb=2\r\n"},
        {"[S]\na=1", "T", "[S]\na=1\n[T]\nb=2\n"},
        {"[S]", "S", "[S]\nb=2\n"},
        {"[S]\r\nb=1", "S", "[S]\r\nb=2"},
        // Mixed endings: old lines keep their own, new ones take the first line's.
        {"[S]\r\na=1\n\n[T]\n", "S", "[S]\r\na=1\nb=2\r\n\n[T]\n"},
        // A comment in front of the next section stays there.
        {"[S]\na=1\n\n; about T\n[T]\n", "S", "[S]\na=1\nb=2\n\n; about T\n[T]\n"},
        {"[S]\n; only a comment\n", "S", "[S]\nb=2\n; only a comment\n"},
        // A lone CR at the very end is text, and stays so.
        {"[S]\na=1\r", "S", "[S]\na=1\r\r\nb=2\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        writeText(file, c.before);
        EXPECT_TRUE(writePrivateProfileString(c.section, "b", "2", "test.ini"));
        EXPECT_EQ(readText(file), c.after);
    }
}

TEST_F(Profile, WriteCreatesDirectoryFileAndSection) {
    // Neither deep nor er exists yet, so the first write has to create both levels along with the
    // file.
    setProfileDirectory(dir + "/deep/er");
    EXPECT_TRUE(writePrivateProfileString("Tovrin", "GameSpeed", "48", "Quenmar.ini"));
    // An empty value is stored as "MidiFile=" and does not remove the key.
    EXPECT_TRUE(writePrivateProfileString("Tovrin", "MidiFile", "", "Quenmar.ini"));
    EXPECT_EQ(readText(dir + "/deep/er/Quenmar.ini"), "[Tovrin]\nGameSpeed=48\nMidiFile=\n");

    // A name with a directory is taken as it is.
    const std::string other = dir + "/elsewhere/x.ini";
    EXPECT_TRUE(writePrivateProfileString("A", "b", "c", other.c_str()));
    EXPECT_EQ(readText(other), "[A]\nb=c\n");
    EXPECT_FALSE(fs::exists(dir + "/deep/er/x.ini"));
}

TEST_F(Profile, ValueWithLineBreaksStaysOnOneLine) {
    writeText(file, "[S]\nk=old\nnext=1\n");
    // Each CR and each LF turns into one blank, so "\r\n" leaves two. Kept as they are, the breaks
    // would let the value open a section [X] and cut next off from [S].
    EXPECT_TRUE(writePrivateProfileString("S", "k", "a\nb\r\n[X]\nc", "test.ini"));
    EXPECT_EQ(readText(file), "[S]\nk=a b  [X] c\nnext=1\n");
    EXPECT_EQ(getPrivateProfileInt("S", "next", 0, "test.ini"), 1);
}

TEST_F(Profile, WrittenValuesReadBackUnchanged) {
    // A value is put in double quotes when reading it bare would change it: when it starts or ends
    // with a blank, or is itself enclosed in equal quotes. The reader takes off one pair, so the
    // stored ""q"" comes back as "q" with its own quotes. The lone quote in "x has no partner and
    // needs no wrapping.
    const struct {
        const char* value;
        const char* line;
    } cases[] = {
        {"plain", "k=plain"},
        {"", "k="},
        {"-2147483648", "k=-2147483648"},
        {"a=b", "k=a=b"},
        {"C:\\Mein Ordner\\x.mid", "k=C:\\Mein Ordner\\x.mid"},
        {"\"x", "k=\"x"},
        {" lead", "k=\" lead\""},
        {"trail\t", "k=\"trail\t\""},
        {"\"q\"", "k=\"\"q\"\""},
        {"'s'", "k=\"'s'\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // With the file gone, each case also creates the section, and the whole text can be
        // compared.
        fs::remove(file);
        EXPECT_TRUE(writePrivateProfileString("S", "k", c.value, "test.ini"));
        EXPECT_EQ(readText(file), std::string("[S]\n") + c.line + "\n");
        EXPECT_EQ(readString("S", "k"), c.value);
    }
}

TEST_F(Profile, RefusesNamesThatWouldNotReadBack) {
    writeText(file, "[S]\nk=1\n");
    // An equals sign would split the line too early, a leading semicolon would make it a comment
    // and a leading bracket a section header. A closing bracket would end the section name early,
    // and a line break would cut either name in two.
    const struct {
        const char* section;
        const char* key;
    } cases[] = {{"S", "a=b"}, {"S", ""},    {"S", "  "}, {"S", "x\ny"}, {"S", ";k"},
                 {"S", "[k"},  {"a]b", "k"}, {"", "k"},   {"a\rb", "k"}};
    for (const auto& c : cases) {
        EXPECT_FALSE(writePrivateProfileString(c.section, c.key, "2", "test.ini")) << c.key;
    }
    EXPECT_FALSE(writePrivateProfileString(nullptr, "k", "2", "test.ini"));
    // A null value is refused as well; it does not delete the key.
    EXPECT_FALSE(writePrivateProfileString("S", "k", nullptr, "test.ini"));
    EXPECT_FALSE(writePrivateProfileString("S", "k", "2", ""));
    EXPECT_EQ(readText(file), "[S]\nk=1\n");
}

TEST_F(Profile, WritesLeaveNoTemporaryFileAndKeepPermissions) {
    writeText(file, "[S]\nk=1\n");
    // A save puts a new file in place of the old one, so this mode, 0640, survives only if it is
    // carried over to the new file.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(writePrivateProfileString("S", "k", std::to_string(i).c_str(), "test.ini"));
        EXPECT_TRUE(writePrivateProfileString("T", "x", std::to_string(i).c_str(), "test.ini"));
    }
    EXPECT_EQ(entriesOf(dir), std::vector<std::string>{"test.ini"});
    EXPECT_EQ(readText(file), "[S]\nk=4\n[T]\nx=4\n");
    EXPECT_EQ(fs::status(file).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(Profile, UnchangedWriteLeavesTheFileItself) {
    writeText(file, "[S]\nk=1\n");
    // The inode number tells whether the name still refers to the same file: it stays the same if
    // nothing is written and changes when another file takes the name.
    struct stat before {
    }, after{};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    // "s" and "K" match [S] and k, and the line would come out as k=1 again, so there is nothing
    // to replace.
    EXPECT_TRUE(writePrivateProfileString("s", "K", "1", "test.ini"));
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_TRUE(writePrivateProfileString("s", "K", "2", "test.ini"));
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_NE(before.st_ino, after.st_ino);  // replaced, not rewritten in place
}

TEST_F(Profile, FailedWriteLeavesOldFileAndNoTemporaryFile) {
    const std::string old = "[S]\nk=1\n";
    writeText(file, old);
    // The process may write no more than 16 bytes into any file, so the temporary file's write
    // fails half-way, as on a full disk.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // The default action of SIGXFSZ ends the process. With the signal ignored, the write returns
    // an error that the code under test can handle.
    const auto previous = ::signal(SIGXFSZ, SIG_IGN);
    rlimit tight = saved;
    // Only the soft limit goes down; an unprivileged process may raise it again as far as the hard
    // limit. The new text would take 45 bytes, well over 16.
    tight.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);
    // The result is stored and checked only after the limit and the signal handler are back,
    // because the limit holds for files the test program itself writes too.
    const bool written =
        writePrivateProfileString("S", "k", "a value much longer than sixteen bytes", "test.ini");
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, previous);
    EXPECT_FALSE(written);
    EXPECT_EQ(readText(file), old);
    EXPECT_EQ(entriesOf(dir), std::vector<std::string>{"test.ini"});
}

// A folder closed for writing with a file in it that is open: the save goes into the file itself,
// whole; a new file cannot be made there, and a read-only file is left alone.
bool readOnlyFolderTakesTheSaveInItsWritableFile(const std::string& dir) {
    const std::string old = "[S]\nk=1\nlang=" + std::string(300, 'x') + "\n";
    const std::string file = dir + "/test.ini";
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    // Shorter, then longer than the file was: both read back exactly.
    const ProfileWrite shorter[] = {{"k", "2"}, {"lang", "y"}};
    bool ok = writePrivateProfileSection("S", shorter, 2, "test.ini");
    ok = ok && readText(file) == "[S]\nk=2\nlang=y\n";
    const std::string longer = std::string(500, 'z');
    const ProfileWrite grown[] = {{"k", "3"}, {"lang", longer.c_str()}};
    ok = ok && writePrivateProfileSection("S", grown, 2, "test.ini");
    ok = ok && readText(file) == "[S]\nk=3\nlang=" + longer + "\n";
    ok = !writePrivateProfileString("S", "k", "2", "new.ini") && ok;
    ok = ok && entriesOf(dir) == std::vector<std::string>{"test.ini"};

    const std::string now = readText(file);
    fs::permissions(file, fs::perms::owner_read);
    ok = !writePrivateProfileString("S", "k", "4", "test.ini") && ok;
    const ProfileWrite batch[] = {{"k", "4"}};
    ok = !writePrivateProfileSection("S", batch, 1, "test.ini") && ok;
    fs::permissions(dir, fs::perms::owner_all);
    return ok && readText(file) == now && entriesOf(dir) == std::vector<std::string>{"test.ini"};
}

// Permissions do not bind root, so as root the folder is closed to a child that has become
// another user; a file with a name too long for the temporary file's suffix shows the same way
// out to root and everyone else alike.
TEST_F(Profile, WhereNoTemporaryFileCanBeMadeTheFileIsWrittenInPlace) {
    writeText(file, "[S]\nk=1\nlang=" + std::string(300, 'x') + "\n");
    EXPECT_TRUE(runBoundByPermissions(dir, readOnlyFolderTakesTheSaveInItsWritableFile));

    const std::string name = std::string(250, 'n') + ".ini";  // 254 bytes: the longest but one
    writeText(dir + "/" + name, "[S]\nk=1\n");
    EXPECT_TRUE(writePrivateProfileString("S", "k", "22", name.c_str()));
    EXPECT_EQ(readText(dir + "/" + name), "[S]\nk=22\n");
    const std::string fresh = std::string(250, 'f') + ".ini";
    EXPECT_TRUE(writePrivateProfileString("S", "k", "5", fresh.c_str()));
    EXPECT_EQ(readText(dir + "/" + fresh), "[S]\nk=5\n");
    std::vector<std::string> names = entriesOf(dir);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{fresh, name, "test.ini"}));
}

// In place, a disk too full for the new bytes leaves the old file as it was.
TEST_F(Profile, InPlaceWriteThatCannotGrowTheFileLeavesItAsItWas) {
    const std::string name = std::string(250, 'n') + ".ini";
    const std::string old = "[S]\nk=1\n";
    writeText(dir + "/" + name, old);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previous = ::signal(SIGXFSZ, SIG_IGN);
    rlimit tight = saved;
    tight.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);
    const bool written =
        writePrivateProfileString("S", "k", "a value beyond sixteen bytes", name.c_str());
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, previous);
    EXPECT_FALSE(written);
    EXPECT_EQ(readText(dir + "/" + name), old);
}

TEST_F(Profile, OversizedFileIsReadUpToTheCapAndNeverRewritten) {
    std::string big = "[S]\nk=1\n";
    // 3 MiB of filler without a line break push [T] past the part that is read, while [S] stays at
    // the start.
    big.append(std::size_t{3} << 20, '\xff');
    big += "\n[T]\nk=2\n";
    writeText(file, big);
    EXPECT_EQ(getPrivateProfileInt("S", "k", 0, "test.ini"), 1);
    EXPECT_EQ(getPrivateProfileInt("T", "k", 0, "test.ini"), 0);
    // Rewriting from the part that was read would throw away the rest, so the write is refused.
    EXPECT_FALSE(writePrivateProfileString("S", "k", "3", "test.ini"));
    EXPECT_EQ(readText(file), big);
}

TEST_F(Profile, WritesThroughASymbolicLink) {
    fs::create_directory(dir + "/real");
    writeText(dir + "/real/target.ini", "[S]\nk=1\n");
    // The target is relative to the folder that holds the link, not to the working folder. The
    // save has to replace the target: putting the new file at the link's own name would destroy
    // the link.
    fs::create_symlink("real/target.ini", dir + "/link.ini");
    EXPECT_TRUE(writePrivateProfileString("S", "k", "2", "link.ini"));
    EXPECT_TRUE(fs::is_symlink(dir + "/link.ini"));
    EXPECT_EQ(readText(dir + "/real/target.ini"), "[S]\nk=2\n");
}

TEST_F(Profile, BatchWritesLikeSingleWritesInOneReplacement) {
    // Covers a key with blanks around it, a value that needs quotes, a repeated key in other case
    // and an empty value. From an empty file the speed line ends up as GameSpeed=54: the spelling
    // of the first write with the value of the last.
    const ProfileWrite batch[] = {
        {"GameSpeed", "48"},  {"Music", "-1"},     {" MidiFile ", " a b"},
        {"HS01Name", "Anna"}, {"gamespeed", "54"},  // named twice: the last value wins
        {"Neu", ""},
    };
    const std::string starts[] = {
        "",
        fixture(kFixture, "\n"),
        fixture(kFixture, "\r\n"),
        "[Tovrin]\nMusic=2",
        "; nur ein Kommentar\n",
    };
    for (const std::string& start : starts) {
        SCOPED_TRACE(start);
        writeText(file, start);
        for (const ProfileWrite& w : batch) {
            ASSERT_TRUE(writePrivateProfileString("Tovrin", w.key, w.value, "test.ini"));
        }
        // The single writes provide the expected text; the batch then starts from the same content
        // and must produce the same bytes.
        const std::string oneByOne = readText(file);
        writeText(file, start);
        EXPECT_TRUE(writePrivateProfileSection("Tovrin", batch, std::size(batch), "test.ini"));
        EXPECT_EQ(readText(file), oneByOne);
        EXPECT_EQ(entriesOf(dir), std::vector<std::string>{"test.ini"});
    }
    // Nothing to write touches nothing, not even a missing file.
    EXPECT_TRUE(writePrivateProfileSection("Tovrin", nullptr, 0, "empty.ini"));
    EXPECT_FALSE(fs::exists(dir + "/empty.ini"));
}

TEST_F(Profile, BatchIsWrittenWholeOrNotAtAll) {
    const std::string old = "[Tovrin]\nGameSpeed=30\n";
    // In each batch a good entry comes before the bad one, so a function that wrote while still
    // checking would leave GameSpeed=48 behind.
    const std::vector<std::vector<ProfileWrite>> refused = {
        {{"GameSpeed", "48"}, {"a=b", "1"}, {"Music", "2"}},
        {{"GameSpeed", "48"}, {"Music", nullptr}},
        {{"GameSpeed", "48"}, {nullptr, "1"}},
        {{"GameSpeed", "48"}, {"  ", "1"}},
    };
    for (const auto& batch : refused) {
        writeText(file, old);
        EXPECT_FALSE(writePrivateProfileSection("Tovrin", batch.data(), batch.size(), "test.ini"));
        EXPECT_EQ(readText(file), old);
    }
    const ProfileWrite one[] = {{"GameSpeed", "48"}};
    EXPECT_FALSE(writePrivateProfileSection("a]b", one, 1, "test.ini"));
    // A null list is accepted with a count of 0, as in the test above, but not with a count of 1.
    EXPECT_FALSE(writePrivateProfileSection("Tovrin", nullptr, 1, "test.ini"));
    EXPECT_EQ(readText(file), old);
}

// Files are read up to 1 MiB; a batch that would make the file larger fails as a whole, however
// many of its keys would still fit, so the file can always be read back and rewritten.
TEST_F(Profile, BatchNearTheSizeCapFailsWhole) {
    constexpr std::size_t kCap = std::size_t{1} << 20;
    // The closing semicolon turns the filler that follows into one long comment line.
    const std::string head = "[Tovrin]\nGameSpeed=30\n;";
    const std::string value(20, 'v');
    const ProfileWrite batch[] = {{"A", value.c_str()}, {"B", value.c_str()}, {"C", value.c_str()}};
    // One line is "A=", 20 characters and a line ending, 23 bytes; three take 69. Room for 30
    // would hold one key and 68 two, yet both must fail, while 69 fills the file exactly to the
    // cap and is allowed.
    const struct {
        std::size_t room;  // bytes left below the cap; each key takes 23
        bool written;
    } cases[] = {{10, false}, {30, false}, {68, false}, {69, true}, {200, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.room);
        // The - 1 makes up for the line ending added after the filler.
        std::string big = head + std::string(kCap - c.room - head.size() - 1, 'x') + "\n";
        ASSERT_EQ(big.size(), kCap - c.room);
        writeText(file, big);
        EXPECT_EQ(writePrivateProfileSection("Tovrin", batch, std::size(batch), "test.ini"),
                  c.written);
        if (c.written) {
            EXPECT_EQ(readString("Tovrin", "C"), value);
            EXPECT_LE(fs::file_size(file), kCap);
        } else {
            EXPECT_TRUE(readText(file) == big);  // unchanged (too large to print)
        }
        EXPECT_EQ(entriesOf(dir), std::vector<std::string>{"test.ini"});
    }
}

// Sets or clears an environment variable for one scope.
class ScopedEnv {
public:
    // The old value is copied into a string because the pointer from getenv may no longer be valid
    // once the variable changes. A null value means the variable is to be unset.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value != nullptr) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

private:
    // Only the pointer is kept, so the name has to outlive the object; the callers pass string
    // literals.
    const char* name_;
    // Empty when the variable was not set before, which differs from set to an empty text: the
    // destructor then unsets it instead of assigning "".
    std::optional<std::string> old_;
};

TEST_F(Profile, DirectoryFollowsTheEnvironmentUnlessSet) {
    // SetUp has set an override, which would hide the environment.
    setProfileDirectory("");
    {
        ScopedEnv xdg("XDG_CONFIG_HOME", "/x/config");
        ScopedEnv home("HOME", "/home/anna");
        // XDG_CONFIG_HOME is used as it stands, without "/.config" added, and comes before HOME.
        // The override set next comes before both.
        EXPECT_EQ(profileDirectory(), "/x/config");
        setProfileDirectory(dir);
        EXPECT_EQ(profileDirectory(), dir);
        setProfileDirectory("");
    }
    {
        // A relative path is passed over as if the variable were unset, and HOME takes its place.
        ScopedEnv xdg("XDG_CONFIG_HOME", "relative/config");
        ScopedEnv home("HOME", "/home/anna");
        EXPECT_EQ(profileDirectory(), "/home/anna/.config");
    }
    // Without a usable variable, the home the password database gives, never the working folder.
    const passwd* me = ::getpwuid(::geteuid());
    // The password entry must give an absolute path as well; otherwise the expected result is an
    // empty directory name.
    const std::string expected = me != nullptr && me->pw_dir != nullptr && me->pw_dir[0] == '/'
                                     ? std::string(me->pw_dir) + "/.config"
                                     : std::string();
    for (const char* home : {static_cast<const char*>(nullptr), "", "relative/home"}) {
        SCOPED_TRACE(home == nullptr ? "unset" : home);
        ScopedEnv xdg("XDG_CONFIG_HOME", nullptr);
        ScopedEnv unsetHome("HOME", home);
        EXPECT_EQ(profileDirectory(), expected);
    }
}

// The recordings' folder follows the same rules: an absolute XDG_STATE_HOME, else the home's
// .local/state; a relative variable is passed over, and the folder made is private.
TEST_F(Profile, TheStateFolderComesFromAnAbsoluteVariableOrTheHome) {
    const std::string home = dir + "/home", state = dir + "/state";
    struct Case {
        const char* xdg;
        const char* home;
        std::string expected;
    } cases[] = {
        {state.c_str(), home.c_str(), state + "/tovrin"},
        {nullptr, home.c_str(), home + "/.local/state/tovrin"},
        {"relative/state", home.c_str(), home + "/.local/state/tovrin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        ScopedEnv xdg("XDG_STATE_HOME", c.xdg);
        ScopedEnv homeVariable("HOME", c.home);
        setStateDirectory(nullptr);
        EXPECT_EQ(stateDirectory(), c.expected);
        struct stat st {};
        ASSERT_EQ(::stat(c.expected.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
    }
    setStateDirectory(nullptr);
}

// A user the password database does not know, with no variables: defaults, and nothing written
// anywhere (in particular not into the working folder).
TEST_F(Profile, WithoutAnyHomeNothingIsWritten) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to become a user without an entry";
    uid_t stranger = 54321;
    while (::getpwuid(stranger) != nullptr) ++stranger;
    // Everyone may write here, so a file created by mistake would succeed and be seen by the check
    // at the end.
    fs::permissions(dir, fs::perms::all);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setProfileDirectory("");
        ::unsetenv("XDG_CONFIG_HOME");
        ::unsetenv("HOME");
        // Entering the folder comes first, while root can still pass through parent folders closed
        // to others. The group changes before the user, as setgid needs the rights that setuid
        // gives up.
        bool ok = ::chdir(dir.c_str()) == 0 && ::setgid(stranger) == 0 && ::setuid(stranger) == 0;
        ok = ok && profileDirectory().empty();
        const ProfileWrite writes[] = {{"GameSpeed", "30"}};
        ok = ok && !writePrivateProfileSection("Tovrin", writes, 1, "Quenmar.ini");
        // The default 48 differs from the 30 in the refused write, so a value stored anywhere
        // after all would be noticed.
        ok = ok && getPrivateProfileInt("Tovrin", "GameSpeed", 48, "Quenmar.ini") == 48;
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(entriesOf(dir).empty());
}

TEST_F(Profile, ByteOrderMarkReadsAsBlankAndIsKept) {
    const std::string bom = "\xEF\xBB\xBF";
    // The mark at the start of the file must not hide the header or key behind it, and it stays
    // the first thing in the file after a write. With two marks the first line is no longer a
    // header, so the read gives 0 and the write appends a new [Tovrin]. A file holding only the
    // mark gets its section directly behind it.
    const struct {
        std::string before;
        int32_t read;       // GameSpeed as read, 0 when not found
        std::string after;  // once GameSpeed=30 is written
    } cases[] = {
        {bom + "[Tovrin]\nGameSpeed=48\n", 48, bom + "[Tovrin]\nGameSpeed=30\n"},
        {bom + "[Tovrin]\r\nGameSpeed=48\r\n", 48, bom + "[Tovrin]\r\nGameSpeed=30\r\n"},
        {bom + " [tovrin]\nMusic=1\nGameSpeed=48", 48, bom + " [tovrin]\nMusic=1\nGameSpeed=30"},
        {bom + "GameSpeed=1\n[Tovrin]\nGameSpeed=48\n", 48,
         bom + "GameSpeed=1\n[Tovrin]\nGameSpeed=30\n"},
        {bom + "; Kommentar\n[Tovrin]\nGameSpeed=48\n", 48,
         bom + "; Kommentar\n[Tovrin]\nGameSpeed=30\n"},
        // Only the first mark is a blank; a second one is text.
        {bom + bom + "[Tovrin]\nGameSpeed=48\n", 0,
         bom + bom + "[Tovrin]\nGameSpeed=48\n[Tovrin]\nGameSpeed=30\n"},
        {bom, 0, bom + "[Tovrin]\nGameSpeed=30\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        writeText(file, c.before);
        EXPECT_EQ(getPrivateProfileInt("Tovrin", "GameSpeed", 0, "test.ini"), c.read);
        EXPECT_TRUE(writePrivateProfileString("Tovrin", "GameSpeed", "30", "test.ini"));
        EXPECT_EQ(readText(file), c.after);
    }
}

// Files a killed save left behind: ours (our pattern, our user, no writer holding them) go with
// the next save of the same file; nothing else is touched.
TEST_F(Profile, NextSaveRemovesOnlyOurStaleTemporaryFiles) {
    // The pattern is a dot, the file's name, another dot and exactly six letters or digits.
    const std::vector<std::string> stale = {".test.ini.AbC123", ".test.ini.zzzzzz",
                                            ".test.ini.000000"};
    // The first five names and the last one miss the pattern by length, character, leading dot,
    // file name or case. The other four fit it but are spared for what they are: one is locked,
    // the others are a link, a folder and a FIFO.
    const std::vector<std::string> kept = {
        ".test.ini.AbC12",   ".test.ini.AbC1234", ".test.ini.AbC-12", "test.ini.AbC123",
        ".other.ini.AbC123", ".test.ini.held00",  ".test.ini.link00", ".test.ini.fold00",
        ".test.ini.fifo00",  ".TEST.INI.AbC123",
    };
    // Also a save that finds every key as it would write it, and so leaves the file alone.
    for (const char* value : {"2", "1"}) {
        SCOPED_TRACE(value);
        fs::remove_all(dir);
        fs::create_directories(dir);
        writeText(file, "[S]\nk=1\n");
        for (const std::string& name : stale) writeText(dir + "/" + name, "[S]\nk=half");
        for (const std::string& name : kept) writeText(dir + "/" + name, "not ours");
        // The loop above made a plain file for each name; three of them now give way to the
        // special kinds.
        fs::remove(dir + "/.test.ini.link00");
        fs::create_symlink("test.ini", dir + "/.test.ini.link00");
        fs::remove(dir + "/.test.ini.fold00");
        fs::create_directory(dir + "/.test.ini.fold00");
        fs::remove(dir + "/.test.ini.fifo00");
        ASSERT_EQ(::mkfifo((dir + "/.test.ini.fifo00").c_str(), 0600), 0);
        // A save in progress in another process holds its file locked.
        const int held = ::open((dir + "/.test.ini.held00").c_str(), O_RDONLY);
        ASSERT_GE(held, 0);
        // A flock belongs to the open file description, so it also blocks a second open of the
        // same file within this process. That lets the test stand in for another process.
        ASSERT_EQ(::flock(held, LOCK_EX), 0);
        std::vector<std::string> expected = kept;
        // Only root can give a file to another user, so this case is added just for such runs.
        if (::geteuid() == 0) {
            // Someone else's file of our pattern.
            writeText(dir + "/.test.ini.others", "theirs");
            ASSERT_EQ(::chown((dir + "/.test.ini.others").c_str(), 65534, 65534), 0);
            expected.push_back(".test.ini.others");
        }
        expected.push_back("test.ini");

        EXPECT_TRUE(writePrivateProfileString("S", "k", value, "test.ini"));
        ::close(held);
        // Folder order is unspecified, so both lists are sorted before they are compared.
        std::vector<std::string> left = entriesOf(dir);
        std::sort(left.begin(), left.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(left, expected);
        EXPECT_EQ(readText(file), std::string("[S]\nk=") + value + "\n");
    }
}

TEST_F(Profile, SpecialFilesReadAsMissingAndAreNeverReplaced) {
    ::alarm(60);  // a FIFO that blocked us would hang here
    // Opening a FIFO for reading normally waits until a writer appears. If the code under test did
    // so, the alarm set above would end the process instead of leaving it stuck.
    ASSERT_EQ(::mkfifo((dir + "/fifo.ini").c_str(), 0600), 0);
    fs::create_directory(dir + "/folder.ini");
    fs::create_symlink("/dev/null", dir + "/null.ini");
    for (const char* name : {"fifo.ini", "folder.ini", "null.ini"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(getPrivateProfileInt("S", "k", 6, name), 6);
        EXPECT_EQ(readString("S", "k", name), "<default>");
        // A replacement would succeed as far as the folder's permissions go, so the refusal has to
        // come from the type of file.
        EXPECT_FALSE(writePrivateProfileString("S", "k", "1", name));
    }
    ::alarm(0);
    EXPECT_EQ(fs::status(dir + "/fifo.ini").type(), fs::file_type::fifo);
    EXPECT_TRUE(fs::is_directory(dir + "/folder.ini"));
    EXPECT_TRUE(fs::is_symlink(dir + "/null.ini"));
    // A save that followed null.ini as root could put a regular file in place of the system's null
    // device.
    EXPECT_EQ(fs::status("/dev/null").type(), fs::file_type::character);
    std::vector<std::string> left = entriesOf(dir);
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"fifo.ini", "folder.ini", "null.ini"}));
}

}  // namespace
