// Where the game looks for its data: each candidate in a tree of its own, the first that holds
// the graphics file wins, and every folder tried before is named.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/posix/directories.h"

namespace fs = std::filesystem;

namespace {

// A scratch tree: <root>/usr/games holds the executable, and the data goes where a case puts it.
struct Tree {
    fs::path root;
    explicit Tree(const std::string& name) : root(fs::path(TOVRIN_TEST_TMP) / name) {
        fs::remove_all(root);
        fs::create_directories(root / "usr" / "games");
    }
    ~Tree() { fs::remove_all(root); }
    std::string exe() const { return (root / "usr" / "games").string(); }
    std::string at(const std::string& relative) const { return (root / relative).string(); }
    void sheetIn(const std::string& relative) const {
        fs::create_directories(root / relative);
        std::ofstream(root / relative / "TVGfx.dat") << "sheet";
    }
};

struct SearchCase {
    const char* what;
    std::vector<const char*> sheets;  // where the tree holds one, relative to its root
    bool setVariable;                 // $TOVRIN_DATA_DIR = <root>/own
    const char* xdgDataDirs;          // "@" stands for the root; null: unset
    const char* expected;             // relative to the root; null: not found
};

std::string withRoot(const char* pattern, const std::string& root) {
    std::string s = pattern;
    for (size_t at = s.find('@'); at != std::string::npos; at = s.find('@', at + root.size()))
        s.replace(at, 1, root);
    return s;
}

class DataSearchTable : public testing::TestWithParam<SearchCase> {};

TEST_P(DataSearchTable, FindsTheFirstFolderThatHoldsTheSheet) {
    const SearchCase& c = GetParam();
    Tree tree("data-search");
    for (const char* at : c.sheets) tree.sheetIn(at);
    const std::string own = tree.at("own");
    const std::string xdg =
        c.xdgDataDirs != nullptr ? withRoot(c.xdgDataDirs, tree.root.string()) : std::string();
    const DataSearch search{c.setVariable ? own.c_str() : nullptr, tree.exe(),
                            "../share/games/tovrin",
                            c.xdgDataDirs != nullptr ? xdg.c_str() : nullptr};
    std::vector<std::string> tried;
    const std::string found = findDataDirectoryIn(search, &tried);
    if (c.expected == nullptr) {
        EXPECT_EQ(found, "");
        EXPECT_EQ(tried, dataDirectoryCandidates(search)) << "every folder is named";
    } else {
        EXPECT_EQ(found, fs::weakly_canonical(tree.at(c.expected)).string());
        for (const std::string& dir : tried) EXPECT_NE(dir, found);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Candidates, DataSearchTable,
    testing::Values(
        SearchCase{"the variable first", {"usr/games/data", "own"}, true, "@/usr/share", "own"},
        SearchCase{"a variable without the sheet is passed over",
                   {"usr/games/data"},
                   true,
                   nullptr,
                   "usr/games/data"},
        SearchCase{"beside the executable",
                   {"usr/share/games/tovrin", "usr/data", "usr/games/data"},
                   false,
                   nullptr,
                   "usr/games/data"},
        SearchCase{"the build tree's ../data",
                   {"usr/share/games/tovrin", "usr/data"},
                   false,
                   nullptr,
                   "usr/data"},
        SearchCase{"the install folder from the executable's prefix",
                   {"xdg/tovrin", "usr/share/games/tovrin"},
                   false,
                   "@/xdg",
                   "usr/share/games/tovrin"},
        SearchCase{"an XDG entry's tovrin",
                   {"later/tovrin", "xdg/games/tovrin", "xdg/tovrin"},
                   false,
                   "@/missing:@/xdg:@/later",
                   "xdg/tovrin"},
        SearchCase{"an XDG entry's games/tovrin",
                   {"later/tovrin", "xdg/games/tovrin"},
                   false,
                   "@/xdg:@/later",
                   "xdg/games/tovrin"},
        SearchCase{"empty and relative XDG entries are skipped",
                   {"xdg/tovrin"},
                   false,
                   "::relative:@/xdg/:",
                   "xdg/tovrin"},
        SearchCase{"nowhere", {}, true, "@/a::b:@/c", nullptr}));

TEST(DataSearch, ListsTheCandidatesInOrder) {
    const DataSearch search{"/own", "/opt/x/games", "../share/games/tovrin", "/a:rel::/b/"};
    const std::vector<std::string> expected = {"/own",
                                               "/opt/x/games/data",
                                               "/opt/x/games/../data",
                                               "/opt/x/share/games/tovrin",
                                               "/a/tovrin",
                                               "/a/games/tovrin",
                                               "/b/tovrin",
                                               "/b/games/tovrin"};
    EXPECT_EQ(dataDirectoryCandidates(search), expected);
}

TEST(DataSearch, UnsetOrEmptyXdgDataDirsMeansTheStandardFolders) {
    for (const char* xdg : {static_cast<const char*>(nullptr), ""}) {
        const DataSearch search{nullptr, "/x/bin", "", xdg};
        const std::vector<std::string> expected = {"/x/bin/data",
                                                   "/x/bin/../data",
                                                   "/usr/local/share/tovrin",
                                                   "/usr/local/share/games/tovrin",
                                                   "/usr/share/tovrin",
                                                   "/usr/share/games/tovrin"};
        EXPECT_EQ(dataDirectoryCandidates(search), expected);
    }
}

TEST(DataSearch, AFolderNamedLikeTheSheetDoesNotCount) {
    Tree tree("data-search-dir");
    fs::create_directories(tree.root / "usr" / "games" / "data" / "TVGfx.dat");
    tree.sheetIn("usr/data");
    const DataSearch search{nullptr, tree.exe(), "", "/nonexistent"};
    EXPECT_EQ(findDataDirectoryIn(search, nullptr), fs::weakly_canonical(tree.at("usr/data")));
}

}  // namespace
