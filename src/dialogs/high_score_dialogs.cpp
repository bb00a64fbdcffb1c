#include "dialogs/high_score_dialogs.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "dialogs/dialog_common.h"
#include "platform/window_host.h"
#include "res/dialog_ids.h"
#include "store/high_scores.h"
#include "store/utf8_text.h"

namespace {

int32_t offeredPlace = 0;
// The name entered last in this run, offered again in the next entry.
char enteredName[sizeof(HighScoreEntry::playerName)] = "";

// The place goes where the template's "%ld" stands; the text is never used as a format.
void fillPlaceText(DialogHost& host) {
    namespace ids = high_score_entry_dialog;
    std::string text = host.itemText(ids::kPlaceText).substr(0, 300);
    const std::size_t at = text.find("%ld");
    // With place 3 the first "%ld" becomes "3"; a template text without the marker is shown
    // unreplaced.
    if (at != std::string::npos) text.replace(at, 3, std::to_string(offeredPlace));
    host.setItemText(ids::kPlaceText, text.c_str());
}

void entryProc(DialogHost& host, DialogEvent event, int32_t id) {
    namespace ids = high_score_entry_dialog;
    if (event == DialogEvent::Init) {
        centreOnScreen(host);
        fillPlaceText(host);
        host.setItemText(ids::kNameEdit, enteredName);
        return;
    }
    if (event != DialogEvent::Command) return;
    if (id == ids::kYes) {
        const std::string typed = host.itemText(ids::kNameEdit);
        // Only this button updates enteredName, so a name typed before declining is not offered
        // next time.
        cleanText(typed.c_str(), enteredName, sizeof enteredName, kNameChars);
        host.endDialog(1);
    } else if (id == ids::kNo) {
        host.endDialog(0);
    }
}

void fillList(DialogHost& host) {
    namespace ids = high_score_list_dialog;
    for (int32_t n = 1; n <= kHighScoreCount; ++n) {
        const HighScoreEntry& e = highScores.entries[n - 1];
        char number[16];
        host.setItemText(ids::nameCell(n), e.playerName);
        host.setItemText(ids::dateCell(n), e.dateText);
        (void)std::snprintf(number, sizeof number, "%ld", static_cast<long>(e.points));
        host.setItemText(ids::pointsCell(n), number);
        (void)std::snprintf(number, sizeof number, "%ld", static_cast<long>(e.levelReached));
        host.setItemText(ids::levelCell(n), number);
    }
}

void listProc(DialogHost& host, DialogEvent event, int32_t id) {
    namespace ids = high_score_list_dialog;
    if (event == DialogEvent::Init) {
        centreOnScreen(host);
        fillList(host);
        return;
    }
    if (event != DialogEvent::Command) return;
    if (id == ids::kClear) {
        if (host.messageBox("Möchten Sie die Bestenliste wirklich löschen?", "Tovrin",
                            MB_YESNO | MB_ICONQUESTION) == IDYES) {
            clearHighScores();
            // The cells are otherwise filled only on opening, so they need refilling after the
            // clear.
            fillList(host);
        }
    } else if (id == kIdOk) {
        host.endDialog(0);
    }
}

}  // namespace

void offerHighScore(int32_t score, int32_t levelIndex) {
    const int32_t place = highScorePlace(score);
    // Place 0 means the score did not earn an entry.
    if (place == 0) return;
    offeredPlace = place;
    // Declining (0) and a dialog that could not be shown (-1) both end here, with nothing
    // inserted.
    if (runDialog(high_score_entry_dialog::kTemplate, entryProc) != 1) return;
    insertHighScore(place, enteredName, score, levelIndex);
    showHighScores();
}

void showHighScores() {
    runDialog(high_score_list_dialog::kTemplate, listProc);
}
