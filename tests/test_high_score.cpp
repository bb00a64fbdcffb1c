// The high-score list: the place a score earns, the two dialogs as a player answers them, what
// the settings file keeps, and the list surviving a restart or a killed program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/high_score_dialogs.h"
#include "fixtures/app_flow.h"
#include "fixtures/text_file.h"
#include "store/high_scores.h"
#include "store/utf8_text.h"

namespace {

namespace entry = high_score_entry_dialog;
namespace list = high_score_list_dialog;

// AppFlow is set up first, then the list is reset, because highScores is global and would carry
// entries over from the test before.
class HighScores : public AppFlow {
protected:
    void SetUp() override {
        AppFlow::SetUp();
        clearHighScores();
    }
    std::string iniPath() const { return (dir / "Quenmar.ini").string(); }
    static std::string profileText(const char* key) {
        char text[512] = "";
        // The default "(none)" tells a missing key from one with an empty value. The file is named
        // without a path here, while iniPath() gives the full path for direct reads and writes.
        getPrivateProfileString("Tovrin", key, "(none)", text, sizeof text, "Quenmar.ini");
        return text;
    }
};

// Places count from 1 as the dialogs show them, array indices from 0; n must be 1 to 10.
const HighScoreEntry& place(int n) {
    return highScores.entries[n - 1];
}

// What a dialog's item held when it opened; a missing item names itself instead of crashing.
std::string openedText(const HeadlessDialogRecord& dialog, int32_t id) {
    const HeadlessDialogItem* item = dialog.openedItem(id);
    return item != nullptr ? item->text : "(no item " + std::to_string(id) + ")";
}

std::string currentText(const HeadlessDialogRecord& dialog, int32_t id) {
    const HeadlessDialogItem* item = dialog.item(id);
    return item != nullptr ? item->text : "(no item " + std::to_string(id) + ")";
}

TEST_F(HighScores, ScoresEnterAtTheirPlace) {
    struct Case {
        const char* what;
        int32_t score, levelIndex;
        const char* name;
        int32_t button;      // in "EINTR_BESTLIST"; 0: the dialog must not open
        int32_t place;       // where the entry goes (0: nowhere)
        int32_t lastPoints;  // place 10 afterwards
    };
    const Case cases[] = {
        {"equal to place 1 goes below it", 10000, 4, "Anna", entry::kYes, 2, 2000},
        {"equal to place 10 does not enter", 1000, 0, nullptr, 0, 0, 1000},
        {"one more than place 10 enters there", 1001, 0, "Bert", entry::kYes, 10, 1001},
        {"above all takes place 1", 25000, 99, "Cleo", entry::kYes, 1, 2000},
        {"No enters nothing and shows no list", 25000, 9, "Dora", entry::kNo, 0, 1000},
        {"an empty name is kept empty", 5500, 2, "", entry::kYes, 6, 2000},
        {"a long name keeps its first 49 characters", 5500, 2,
         "123456789012345678901234567890123456789012345678901234567890", entry::kYes, 6, 2000},
    };
    // One row at a time, so a row that fails its sizes stops only itself.
    const auto check = [](const Case& c) {
        clearHighScores();
        resetHeadlessDialogs();
        if (c.button != 0) {
            queueHeadlessDialog("EINTR_BESTLIST",
                                {enterText(entry::kNameEdit, c.name), clickItem(c.button)});
            if (c.button == entry::kYes) queueHeadlessDialog("BESTENLISTE", {clickItem(kIdOk)});
        }
        offerHighScore(c.score, c.levelIndex);
        EXPECT_TRUE(headlessDialogs.failures.empty())
            << (headlessDialogs.failures.empty() ? "" : headlessDialogs.failures[0]);
        EXPECT_TRUE(headlessDialogs.script.empty());
        EXPECT_EQ(place(10).points, c.lastPoints);
        const std::size_t dialogs = c.button == 0 ? 0 : c.button == entry::kYes ? 2 : 1;
        ASSERT_EQ(headlessDialogs.shown.size(), dialogs);
        if (c.button != 0) {
            const int32_t offered = c.button == entry::kYes ? c.place : 1;
            EXPECT_EQ(
                openedText(headlessDialogs.shown[0], entry::kPlaceText),
                "Sie haben Platz " + std::to_string(offered) + " in der Bestenliste erreicht.");
        }
        if (c.place == 0) {
            for (int n = 1; n <= 10; ++n) EXPECT_STREQ(place(n).playerName, "---");
            return;
        }
        const HighScoreEntry& e = place(c.place);
        EXPECT_EQ(std::string(e.playerName), std::string(c.name).substr(0, 49));
        EXPECT_STREQ(e.dateText, "18.12.26");
        EXPECT_EQ(e.points, c.score);
        EXPECT_EQ(e.levelReached, c.levelIndex + 1);
        // The list shown afterwards has the new entry in its row.
        const HeadlessDialogRecord& shown = headlessDialogs.shown[1];
        EXPECT_EQ(openedText(shown, list::nameCell(c.place)), e.playerName);
        EXPECT_EQ(openedText(shown, list::pointsCell(c.place)), std::to_string(c.score));
        EXPECT_EQ(openedText(shown, list::levelCell(c.place)), std::to_string(c.levelIndex + 1));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        check(c);
    }
}

TEST_F(HighScores, NamesAndDatesCountCharactersNotBytes) {
    struct Case {
        const char* what;
        std::string typed, date;
        std::string name, dateText;  // as stored
    };
    const std::string umlauts60 = [] {
        std::string s;
        for (int i = 0; i < 60; ++i) s += "ä";
        return s;
    }();
    const Case cases[] = {
        {"sixty umlauts keep 49 whole ones", umlauts60, "18.12.26", umlauts60.substr(0, 98),
         "18.12.26"},
        {"control characters are dropped", "Max\tMuster\nmann\x7f", "18.12.26", "MaxMustermann",
         "18.12.26"},
        {"so are the C1 controls", "Max\xC2\x85Muster\xC2\x9Bmann", "18.12.26", "MaxMustermann",
         "18.12.26"},
        {"a broken sequence is dropped", "Jos\xC3 \xE9", "18.12.26", "Jos ", "18.12.26"},
        {"a long date keeps 19 characters", "Eva", "Freitag, 18. Dezember 2026", "Eva",
         "Freitag, 18. Dezemb"},
        {"a date of umlauts is cut between characters", "Eva", "18. März 2026 (Fr) ÄÖÜ", "Eva",
         "18. März 2026 (Fr) "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearHighScores();
        headlessDate = c.date;
        insertHighScore(1, c.typed.c_str(), 20000, 0);
        EXPECT_EQ(place(1).playerName, c.name);
        EXPECT_EQ(place(1).dateText, c.dateText);
    }
}

// What a name or a date may hold: characters, never controls (C0, DEL, C1, the line and
// paragraph separators) and never a byte sequence that is not the shortest form of a character,
// which would let a control or a line break in under another spelling.
TEST(CleanText, KeepsCharactersAndDropsControlsAndFalseForms) {
    struct Case {
        const char* what;
        const char* in;
        const char* out;
        int chars;  // as counted
    };
    const Case cases[] = {
        {"U+0080, the first C1 control", "A\xC2\x80Z", "AZ", 2},
        {"U+0085, next line", "A\xC2\x85Z", "AZ", 2},
        {"U+009F, the last C1 control", "A\xC2\x9FZ", "AZ", 2},
        {"U+00A0 after them is a character", "A\xC2\xA0Z", "A\xC2\xA0Z", 3},
        {"U+007F, delete", "A\x7FZ", "AZ", 2},
        {"U+2028 and U+2029, the separators", "A\xE2\x80\xA8Z\xE2\x80\xA9", "AZ", 2},
        {"an overlong line feed", "A\xC0\x8AZ", "AZ", 2},
        {"an overlong slash in three bytes", "A\xE0\x80\xAFZ", "AZ", 2},
        {"an overlong slash in four bytes", "A\xF0\x80\x80\xAFZ", "AZ", 2},
        {"an overlong letter in two bytes", "A\xC1\x81Z", "AZ", 2},
        {"the first surrogate", "A\xED\xA0\x80Z", "AZ", 2},
        {"the last surrogate", "A\xED\xBF\xBFZ", "AZ", 2},
        {"U+D7FF before them is a character", "\xED\x9F\xBF", "\xED\x9F\xBF", 1},
        {"U+E000 after them is a character", "\xEE\x80\x80", "\xEE\x80\x80", 1},
        {"past U+10FFFF", "A\xF4\x90\x80\x80Z", "AZ", 2},
        {"U+10FFFF is a character", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF", 1},
        {"a lead byte without its continuation", "A\xE2\x80Z", "AZ", 2},
        {"a continuation without its lead", "A\x80\xBFZ", "AZ", 2},
    };
    for (const Case& c : cases) {
        char out[64];
        const int kept = cleanText(c.in, out, sizeof out, 49);
        EXPECT_STREQ(out, c.out) << c.what;
        EXPECT_EQ(kept, c.chars) << c.what;
    }
}

TEST_F(HighScores, OddNamesComeBackFromTheFileUnchanged) {
    const std::vector<std::string> names = {
        "",
        "12345678901234567890123456789012345678901234567890123456789",  // 49 of 60 kept
        "Jürgen Größe-Çelik",
        "\"Ace\"",
        "O'Neil \"The Wall\"",
        "  blanks around  ",
        "a=b=c",
        "[Tovrin]",
        "; not a comment",
    };
    for (std::size_t i = 0; i < names.size(); ++i)
        insertHighScore(static_cast<int32_t>(i) + 1, names[i].c_str(), 50000, 1);
    insertHighScore(10, "line\nbreak", 50000, 1);
    saveSettingsAndHighScores();
    writeText(iniPath(), readText(iniPath()) + "[Other]\nHS01Name=not ours\n");
    clearHighScores();
    loadHighScores();
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(highScores.entries[i].playerName, names[i].substr(0, 49)) << i;
    EXPECT_STREQ(place(10).playerName, "linebreak");
    EXPECT_EQ(profileText("HS01Name"), "");  // written as an empty value, read back as empty
    EXPECT_EQ(place(1).levelReached, 2);
}

TEST_F(HighScores, AHandEditedFileIsReadAsItStands) {
    // Covers an overlong name and date, scores out of order, an invalid byte, a number followed by
    // letters and a negative level. Names and dates are cut and filtered on loading just as on
    // insertion.
    writeText(iniPath(),
              "[Tovrin]\nHS01Name=" + std::string(70, 'x') +
                  "\nHS01Date=01.01.2000 and much more text\nHS01Score=300\nHS02Score=900\n"
                  "HS02Name=Mo\xFFritz\nHS03Score=12abc\nHS04Level=-3\n");
    loadHighScores();
    EXPECT_EQ(std::string(place(1).playerName), std::string(49, 'x'));
    EXPECT_STREQ(place(1).dateText, "01.01.2000 and much");
    // Nothing re-sorts the list: a lower place 1 stays first.
    EXPECT_EQ(place(1).points, 300);
    EXPECT_EQ(place(2).points, 900);
    EXPECT_STREQ(place(2).playerName, "Moritz");
    // Reading the number stops at the first character that is not a digit, so "12abc" gives 12.
    EXPECT_EQ(place(3).points, 12);
    // A level from the file is taken over without limiting its range.
    EXPECT_EQ(place(4).levelReached, -3);
    EXPECT_EQ(place(5).points, 6000);  // missing keys give the defaults
    EXPECT_STREQ(place(5).playerName, "---");
}

TEST_F(HighScores, ALostGameEntersAndSurvivesARestart) {
    writeSettings("[Tovrin]\nQuickHelp=0\n");
    startProgram();
    newGame();
    frames(2);
    loadout.score = 7300;
    loseLevel(LossKind::NoLivesLeft, 0);
    queueHeadlessDialog("GAMEOVER", {clickItem(game_over_dialog::kTitleScreen)});
    queueHeadlessDialog("EINTR_BESTLIST", {enterText(entry::kNameEdit, "Zoë"), pressEnter()});
    queueHeadlessDialog("BESTENLISTE", {pressEscape(), clickItem(kIdOk)});
    frames(1);
    EXPECT_EQ(gameRunning, 0);
    ASSERT_FALSE(headlessDialogs.shown.empty());
    EXPECT_EQ(headlessDialogs.shown.back().result, 0);  // Esc did not close the list
    EXPECT_STREQ(place(4).playerName, "Zoë");

    mainWindowProc(WM_CLOSE, 0, 0);
    ASSERT_TRUE(headlessWindow.destroyed);
    EXPECT_EQ(profileText("HS04Name"), "Zoë");
    EXPECT_EQ(profileText("HS04Date"), "18.12.26");
    EXPECT_EQ(profileText("HS04Score"), "7300");
    EXPECT_EQ(profileText("HS04Level"), "1");
    EXPECT_EQ(profileText("HS10Score"), "2000");
    EXPECT_EQ(profileText("GameSpeed"), "48");  // the settings are still written beside them

    // The next run reads it back, and the title screen's command shows it.
    clearHighScores();
    useHeadlessWindow();
    resetHeadlessDialogs();
    startProgram();
    EXPECT_STREQ(place(4).playerName, "Zoë");
    queueHeadlessDialog("BESTENLISTE", {clickItem(kIdOk)});
    mainWindowProc(WM_COMMAND, kCmdHighScores, 0);
    ASSERT_EQ(headlessDialogs.shown.size(), 1u);
    const HeadlessDialogRecord& shown = headlessDialogs.shown[0];
    EXPECT_EQ(openedText(shown, list::nameCell(4)), "Zoë");
    EXPECT_EQ(openedText(shown, list::dateCell(4)), "18.12.26");
    EXPECT_EQ(openedText(shown, list::levelCell(4)), "1");
    EXPECT_EQ(openedText(shown, list::pointsCell(4)), "7300");
    EXPECT_EQ(openedText(shown, list::nameCell(10)), "---");
    EXPECT_EQ(openedText(shown, list::pointsCell(10)), "2000");
}

TEST_F(HighScores, ClearingAsksAndTheFileKeepsTheOldListUntilTheEnd) {
    writeSettings("[Tovrin]\nQuickHelp=0\nHS01Name=Alt\nHS01Score=99999\n");
    startProgram();
    const std::string before = readText(iniPath());
    headlessWindow.messageBoxAnswers = {IDNO, IDYES};
    queueHeadlessDialog("BESTENLISTE", {clickItem(list::kClear),
                                        observe([] { EXPECT_STREQ(place(1).playerName, "Alt"); }),
                                        clickItem(list::kClear), clickItem(kIdOk)});
    mainWindowProc(WM_COMMAND, kCmdHighScores, 0);
    ASSERT_EQ(headlessWindow.messageBoxes.size(), 2u);
    ASSERT_EQ(headlessDialogs.shown.size(), 1u);
    EXPECT_EQ(headlessWindow.messageBoxes[0].text, "Möchten Sie die Bestenliste wirklich löschen?");
    EXPECT_EQ(headlessWindow.messageBoxes[0].title, "Tovrin");
    EXPECT_EQ(headlessWindow.messageBoxes[0].flags, MB_YESNO | MB_ICONQUESTION);
    const HeadlessDialogRecord& shown = headlessDialogs.shown[0];
    EXPECT_EQ(openedText(shown, list::nameCell(1)), "Alt");
    EXPECT_EQ(currentText(shown, list::nameCell(1)), "---");  // refilled while open
    EXPECT_EQ(currentText(shown, list::pointsCell(1)), "10000");
    EXPECT_STREQ(place(1).playerName, "---");

    // A program killed now never wrote the cleared list.
    EXPECT_EQ(readText(iniPath()), before);
    mainWindowProc(WM_CLOSE, 0, 0);
    EXPECT_EQ(profileText("HS01Name"), "---");
    EXPECT_EQ(profileText("HS01Score"), "10000");
}

}  // namespace
