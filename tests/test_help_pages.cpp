// The help as installed beside the game: every page the program asks for is there, every link
// and picture resolves, and every page can be reached from the contents.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "config/settings.h"
#include "dialogs/dialog_common.h"
#include "fixtures/text_file.h"

namespace fs = std::filesystem;

namespace {

// The tests examine the installed copy under the data directory. The source tree serves only for
// comparing files and for finding the keywords in use.
const fs::path kHelp = fs::path(TOVRIN_DATA_DIR) / "help";
const fs::path kSource = fs::path(TOVRIN_SOURCE_DIR);

// The values after each `prefix` up to the next quote: attributes, keyword calls.
std::vector<std::string> valuesAfter(const std::string& text, const std::string& prefix) {
    std::vector<std::string> out;
    // The prefix has to include the opening quote: href=" applied to href="a.html" yields a.html.
    // Each search resumes at the closing quote of the last value, and a value without a closing
    // quote ends the scan.
    for (size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at)) {
        at += prefix.size();
        const size_t end = text.find('"', at);
        if (end == std::string::npos) break;
        out.push_back(text.substr(at, end - at));
        at = end;
    }
    return out;
}

// Checks the byte structure: the lead byte tells how many continuation bytes follow, and each of
// those must have the form 10xxxxxx. For "ä", C3 A4, C3 >> 5 is 6, so one byte follows, and A4 &
// C0 is 80.
bool validUtf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const int n = c < 0x80         ? 0
                      : (c >> 5) == 6  ? 1
                      : (c >> 4) == 14 ? 2
                      : (c >> 3) == 30 ? 3
                                       : -1;
        // A negative n means a byte that cannot start a character, such as a stray continuation
        // byte. The second condition catches a sequence cut off by the end of the text before the
        // loop below would read past it.
        if (n < 0 || (n > 0 && i + n >= s.size())) return false;
        for (int k = 1; k <= n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n + 1;
    }
    return true;
}

// Attribute values are kept as written in the page, so links still carry their #fragment; only the
// keywords are split and trimmed.
struct Page {
    std::string text;
    std::vector<std::string> links, pictures, anchors, keywords;
};

std::map<std::string, Page> loadPages() {
    std::map<std::string, Page> pages;
    // The iterator does not descend into subdirectories. Pages are keyed by bare file name, the
    // form in which links name them.
    for (const fs::directory_entry& e : fs::directory_iterator(kHelp)) {
        if (e.path().extension() != ".html") continue;
        Page p;
        p.text = readText(e.path());
        p.links = valuesAfter(p.text, "href=\"");
        p.pictures = valuesAfter(p.text, "src=\"");
        p.anchors = valuesAfter(p.text, "name=\"");
        // The blank in front keeps attributes that merely end in id from matching. Both ways of
        // marking a link target land in anchors.
        for (const std::string& id : valuesAfter(p.text, " id=\"")) p.anchors.push_back(id);
        for (const std::string& list : valuesAfter(p.text, "<meta name=\"keywords\" content=\"")) {
            std::stringstream s(list);
            for (std::string k; std::getline(s, k, ',');) {
                // Trims blanks around an item, so "Musik, Power-Ups" gives "Musik" and
                // "Power-Ups". For an item of blanks only, npos makes the first erase remove
                // everything, and the second then starts at 0 on an empty string, which is
                // allowed.
                k.erase(0, k.find_first_not_of(' '));
                k.erase(k.find_last_not_of(' ') + 1);
                if (!k.empty()) p.keywords.push_back(k);
            }
        }
        pages[e.path().filename().string()] = std::move(p);
    }
    return pages;
}

// The keywords the program hands to the viewer: the five topics of the dialogs and the menu,
// and every keyword("...") written anywhere in the sources.
std::set<std::string> keywordsAskedFor() {
    // The scan below sees only literals written directly in a keyword(" call. A topic passed in
    // some other way has to be listed here to be checked.
    std::set<std::string> asked = {"Power-Ups", "Geschwindigkeit", "Soundeffekte", "Musik",
                                   "Schummeltricks"};
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(kSource / "src")) {
        const fs::path& p = e.path();
        if (p.extension() != ".cpp" && p.extension() != ".h") continue;
        for (const std::string& k : valuesAfter(readText(p), "keyword(\"")) asked.insert(k);
    }
    return asked;
}

class HelpPages : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp skips the test body. Without it an empty map would let the
        // loops over pages pass without checking anything.
        ASSERT_TRUE(fs::is_directory(kHelp)) << kHelp;
        pages = loadPages();
        ASSERT_FALSE(pages.empty());
    }
    std::map<std::string, Page> pages;
};

TEST_F(HelpPages, EveryPageOfTheSourcesIsInstalled) {
    for (const fs::directory_entry& e : fs::directory_iterator(kSource / "src/res/help")) {
        const fs::path installed = kHelp / e.path().filename();
        ASSERT_TRUE(fs::is_regular_file(installed)) << installed;
        // EXPECT_TRUE on the comparison, rather than EXPECT_EQ, keeps two whole pages out of the
        // failure message.
        EXPECT_TRUE(readText(installed) == readText(e.path())) << installed << " is out of date";
    }
}

TEST_F(HelpPages, ContentsHelpOnHelpAndEveryKeywordHaveTheirPage) {
    EXPECT_TRUE(pages.count("index.html"));
    EXPECT_TRUE(pages.count("hilfe.html"));
    std::map<std::string, std::vector<std::string>> owners;
    for (const auto& [name, page] : pages)
        for (const std::string& k : page.keywords) owners[k].push_back(name);
    for (const std::string& k : keywordsAskedFor()) {
        // Tested with count first, because owners[k] would insert an empty entry for an unknown
        // keyword.
        ASSERT_TRUE(owners.count(k)) << "no page for the keyword " << k;
        EXPECT_EQ(owners[k].size(), 1u) << k << " is claimed by more than one page";
    }
}

TEST_F(HelpPages, EveryLinkAndPictureResolves) {
    for (const auto& [name, page] : pages) {
        SCOPED_TRACE(name);
        for (const std::string& link : page.links) {
            // Any colon is refused, which covers every link with a scheme such as http: or
            // mailto:.
            EXPECT_EQ(link.find(':'), std::string::npos) << link << ": the help stays offline";
            // "a.html#x" splits into a.html and x. Without a '#', find returns npos and substr
            // keeps the whole link. "#x" leaves the file empty, and the target is then the page
            // itself.
            const std::string file = link.substr(0, link.find('#'));
            const std::string fragment =
                link.find('#') == std::string::npos ? "" : link.substr(link.find('#') + 1);
            const std::string target = file.empty() ? name : file;
            ASSERT_TRUE(pages.count(target)) << link;
            if (!fragment.empty()) {
                const std::vector<std::string>& a = pages[target].anchors;
                EXPECT_NE(std::find(a.begin(), a.end(), fragment), a.end()) << link;
            }
        }
        for (const std::string& picture : page.pictures) {
            const std::string bytes = readText(kHelp / picture);
            // A picture is judged by its first eight bytes, the PNG signature, not by its
            // extension.
            EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8)) << picture;
        }
    }
}

TEST_F(HelpPages, EveryPageIsReachableFromTheContents) {
    // A walk along the links from the contents page. A name enters seen when it is queued, so
    // pages that link to each other are not queued twice and the loop ends.
    std::set<std::string> seen = {"index.html"};
    std::vector<std::string> todo = {"index.html"};
    while (!todo.empty()) {
        const std::string name = todo.back();
        todo.pop_back();
        for (const std::string& link : pages[name].links) {
            const std::string file = link.substr(0, link.find('#'));
            // Unknown targets are skipped here, since pages[name] would otherwise create an empty
            // page for them; EveryLinkAndPictureResolves reports them.
            if (!file.empty() && pages.count(file) && seen.insert(file).second)
                todo.push_back(file);
        }
    }
    for (const auto& entry : pages) EXPECT_TRUE(seen.count(entry.first)) << entry.first;
}

TEST_F(HelpPages, PagesAreGermanUtf8WithATitle) {
    for (const auto& [name, page] : pages) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(validUtf8(page.text));
        EXPECT_NE(page.text.find("<meta charset=\"utf-8\">"), std::string::npos);
        EXPECT_NE(page.text.find("<title>"), std::string::npos);
        EXPECT_NE(page.text.find("<h1>"), std::string::npos);
    }
}

TEST_F(HelpPages, EachPowerUpHasItsPicture) {
    // If the page is missing, this creates an empty one, and each of the twelve pictures is then
    // reported as absent.
    const Page& p = pages["powerups.html"];
    for (int kind = 0; kind < 12; ++kind) {
        const std::string picture = "powerup-" + std::to_string(kind) + ".png";
        EXPECT_NE(std::find(p.pictures.begin(), p.pictures.end(), picture), p.pictures.end())
            << picture;
    }
}

// A page's text with every run of blanks and line breaks as one blank, as the viewer shows it.
std::string flowing(const std::string& text) {
    std::string out;
    for (char c : text) {
        const bool blank = c == ' ' || c == '\n' || c == '\t' || c == '\r';
        if (!blank)
            out += c;
        else if (!out.empty() && out.back() != ' ')
            out += ' ';
    }
    return out;
}

TEST_F(HelpPages, SettingsPageNamesEveryKeyTheGameWrites) {
    settings = Settings{};
    std::snprintf(settings.cdDevice, sizeof settings.cdDevice, "/dev/sr1");  // written when set
    static SettingsWrites writes;
    collectSettingsWrites(writes);
    ASSERT_EQ(writes.count, kSettingsKeyCount);
    const std::string& page = pages["einstellungen.html"].text;
    for (std::size_t k = 0; k < writes.count; ++k) {
        const std::string key = writes.writes[k].key;
        const bool named = page.find("<td>" + key + "</td>") != std::string::npos ||
                           page.find("<td>" + key + ",") != std::string::npos ||
                           page.find(" " + key + ",") != std::string::npos ||
                           page.find(" " + key + "</td>") != std::string::npos;
        EXPECT_TRUE(named) << key;
    }
    settings = Settings{};
}

// The examples the pages give are what the dialogs make of those numbers.
TEST_F(HelpPages, ClampingExamplesAreWhatTheFieldsGive) {
    const struct {
        const char* page;
        const char* phrase;
        const char* typed;
        int32_t lo, hi, result;
    } cases[] = {
        {"schummeltricks.html", "aus Level 150 Level 100", "150", 1, 100, 100},
        {"schummeltricks.html", "aus Level 0 Level 1", "0", 1, 100, 1},
        {"schummeltricks.html", "aus 12 Leben 9 Leben", "12", 0, 9, 9},
        {"schummeltricks.html", "aus Aktionsradius 9 Aktionsradius 7", "9", 0, 7, 7},
        {"schummeltricks.html", "ein leeres Feld Energie gibt Energie 1", "", 1, 9, 1},
        {"musik.html", "Aus „Von Titel“ 75 wird 50", "75", 1, 50, 50},
        {"musik.html", "aus 0 oder einem leeren Feld 1", "0", 1, 50, 1},
        {"musik.html", "aus 0 oder einem leeren Feld 1", "", 1, 50, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.phrase);
        EXPECT_NE(flowing(pages[c.page].text).find(c.phrase), std::string::npos) << c.page;
        EXPECT_EQ(readClampedNumber(c.typed, c.lo, c.hi), c.result);
    }
}

}  // namespace
