// The templates of the high-score dialogs and of the cheats dialog.
#include <array>

#include "platform/dialog_host.h"
#include "res/dialog_ids.h"

namespace {

using K = DialogItemKind;
// Repeated here because the constant of the same name beside the other templates is local to its
// own file.
constexpr uint32_t G = kGroupStart;

// The place text is a printf pattern. A new wording must keep its single %ld, and the argument has
// to be a long, so an int32_t place needs a cast; place 3 gives "Sie haben Platz 3 in der
// Bestenliste erreicht."
const DialogItem kEntryItems[] = {
    {-1, K::EtchedFrame, "", 4, 4, 140, 64, G},
    {high_score_entry_dialog::kPlaceText, K::TextCentred,
     "Sie haben Platz %ld in der Bestenliste erreicht.", 20, 8, 108, 16, 0},
    {-1, K::TextCentred,
     "Geben Sie Ihren Namen ein, wenn Sie sich in die Bestenliste eintragen wollen:", 8, 28, 132,
     16, 0},
    {high_score_entry_dialog::kNameEdit, K::Edit, "", 12, 48, 124, 12, kAutoHScroll | kCentred},
    {high_score_entry_dialog::kYes, K::DefaultPushButton, "&Ja", 20, 72, 44, 12, G},
    {high_score_entry_dialog::kNo, K::PushButton, "&Nein", 84, 72, 44, 12, 0},
};

// Written out instead of formatted, because listItems runs at compile time, where snprintf cannot
// be called.
constexpr const char* kPlaceLabels[10] = {"1.", "2.", "3.", "4.", "5.",
                                          "6.", "7.", "8.", "9.", "10."};

// Five lines, the frame and four headings, five cells for each of the ten places, two buttons.
constexpr std::array<DialogItem, 10 + 50 + 2> listItems() {
    namespace ids = high_score_list_dialog;
    // Starts with blank items so that the array has a value before the rows are assigned, as a
    // constexpr function may require.
    std::array<DialogItem, 10 + 50 + 2> items{};
    // Moves on with each row and ends at 62. At compile time a row too many is an error, but a row
    // too few would go unnoticed and leave a blank item at the end.
    std::size_t i = 0;
    // Frames one unit wide serve as column lines and sit in the gaps between the columns: the name
    // column ends at 32 + 76 = 108, the line is at 110 and the date starts at 112. They run from
    // 20 to 144, where the outer frame ends.
    items[i++] = {-1, K::EtchedFrame, "", 26, 20, 1, 124, 0};
    items[i++] = {-1, K::EtchedFrame, "", 110, 20, 1, 124, 0};
    items[i++] = {-1, K::EtchedFrame, "", 150, 20, 1, 124, 0};
    items[i++] = {-1, K::EtchedFrame, "", 182, 20, 1, 124, 0};
    items[i++] = {-1, K::EtchedFrame, "", 4, 20, 216, 1, 0};
    items[i++] = {-1, K::EtchedFrame, "", 4, 4, 216, 140, G};
    items[i++] = {-1, K::Text, "Name", 32, 8, 76, 8, 0};
    items[i++] = {-1, K::TextRight, "Datum", 112, 8, 32, 8, 0};
    items[i++] = {-1, K::TextRight, "Level", 152, 8, 24, 8, 0};
    items[i++] = {-1, K::TextRight, "Punkte", 184, 8, 28, 8, 0};
    // Counts places from 1, as the id functions are called with the place number; only the label
    // array needs n - 1.
    for (int16_t n = 1; n <= 10; ++n) {
        // Place 1 lands at 24 and place 10 at 132, whose row ends at 140, just inside the frame.
        // The sum is an int, hence the cast back.
        const int16_t y = static_cast<int16_t>(12 + 12 * n);
        items[i++] = {-1, K::TextRight, kPlaceLabels[n - 1], 8, y, 12, 8, 0};
        items[i++] = {ids::nameCell(n), K::Text, "", 32, y, 76, 8, 0};
        items[i++] = {ids::dateCell(n), K::TextRight, "", 112, y, 32, 8, 0};
        items[i++] = {ids::levelCell(n), K::TextRight, "", 152, y, 24, 8, 0};
        items[i++] = {ids::pointsCell(n), K::TextRight, "", 184, y, 28, 8, 0};
    }
    // Comes before the clear button in the list although it stands to the right of it, so the
    // order of rows is not the order on screen.
    items[i++] = {kIdOk, K::DefaultPushButton, "&OK", 176, 148, 44, 12, G};
    items[i++] = {ids::kClear, K::PushButton, "&Löschen", 128, 148, 44, 12, 0};
    return items;
}

// Being constexpr, the table is complete before any code runs, and the template can point into it
// without regard to start-up order.
constexpr std::array<DialogItem, 10 + 50 + 2> kListItems = listItems();

namespace c = cheats_dialog;

// Each of the six weapons takes four rows: label, number field, up-down and check box. Weapons 1
// to 3 fill the left column at 76, 92 and 108; 4 to 6 repeat this with labels, fields and boxes 76
// further right. The digit in a label is the shortcut for the field after it, so the two must stay
// together. Two buttons read OK, and only their ids tell the jump from the closing button.
const DialogItem kCheatsItems[] = {
    {-1, K::GroupBox, "Springe zu Level", 4, 4, 160, 56, 0},
    {-1, K::Text, "Level-&Nummer:", 8, 16, 56, 8, 0},
    {c::kLevelEdit, K::DigitsEdit, "", 64, 16, 36, 12, 0},
    {c::kLevelUpDown, K::UpDown, "", 108, 8, 9, 12, 0},
    {c::kJump, K::PushButton, "&OK", 104, 16, 56, 12, 0},
    {-1, K::Text, "&Schwierigkeitsgrad:", 8, 32, 60, 8, 0},
    {-1, K::TextRight, "leicht", 8, 44, 28, 8, 0},
    {c::kDifficultyBar, K::Trackbar, "", 40, 44, 84, 12, 0},
    {-1, K::Text, "schwer", 128, 44, 32, 8, 0},
    {-1, K::GroupBox, "Bewaffnung", 4, 64, 160, 60, 0},
    {-1, K::Text, "&1", 8, 76, 12, 8, 0},
    {c::shotsEdit(1), K::DigitsEdit, "", 20, 76, 28, 12, 0},
    {c::shotsUpDown(1), K::UpDown, "", 40, 76, 9, 12, 0},
    {c::autofireBox(1), K::CheckBox, "DF", 52, 76, 24, 12, 0},
    {-1, K::Text, "&2", 8, 92, 12, 8, 0},
    {c::shotsEdit(2), K::DigitsEdit, "", 20, 92, 28, 12, 0},
    {c::shotsUpDown(2), K::UpDown, "", 40, 92, 9, 12, 0},
    {c::autofireBox(2), K::CheckBox, "DF", 52, 92, 24, 12, 0},
    {-1, K::Text, "&3", 8, 108, 12, 8, 0},
    {c::shotsEdit(3), K::DigitsEdit, "", 20, 108, 28, 12, 0},
    {c::shotsUpDown(3), K::UpDown, "", 39, 108, 9, 12, 0},
    {c::autofireBox(3), K::CheckBox, "DF", 52, 108, 24, 12, 0},
    {-1, K::Text, "&4", 84, 76, 12, 8, 0},
    {c::shotsEdit(4), K::DigitsEdit, "", 96, 76, 28, 12, 0},
    {c::shotsUpDown(4), K::UpDown, "", 115, 76, 9, 12, 0},
    {c::autofireBox(4), K::CheckBox, "DF", 128, 76, 24, 12, 0},
    {-1, K::Text, "&5", 84, 92, 12, 8, 0},
    {c::shotsEdit(5), K::DigitsEdit, "", 96, 92, 28, 12, 0},
    {c::shotsUpDown(5), K::UpDown, "", 115, 92, 9, 12, 0},
    {c::autofireBox(5), K::CheckBox, "DF", 128, 92, 24, 12, 0},
    {-1, K::Text, "&6", 84, 108, 12, 8, 0},
    {c::shotsEdit(6), K::DigitsEdit, "", 96, 108, 28, 12, 0},
    {c::shotsUpDown(6), K::UpDown, "", 115, 108, 9, 12, 0},
    {c::autofireBox(6), K::CheckBox, "DF", 128, 108, 24, 12, 0},
    {-1, K::GroupBox, "Leben/&Energie/Aktionsradius", 4, 128, 160, 28, 0},
    {c::kLivesEdit, K::DigitsEdit, "", 9, 140, 35, 12, 0},
    {c::kLivesUpDown, K::UpDown, "", 28, 140, 9, 12, 0},
    {c::kEnergyEdit, K::DigitsEdit, "", 64, 140, 36, 12, 0},
    {c::kEnergyUpDown, K::UpDown, "", 83, 140, 9, 12, 0},
    {c::kRangeEdit, K::DigitsEdit, "", 120, 140, 36, 12, 0},
    {c::kRangeUpDown, K::UpDown, "", 131, 140, 9, 12, 0},
    {kIdOk, K::DefaultPushButton, "&OK", 4, 160, 64, 12, 0},
    {kIdCancel, K::PushButton, "&Abbrechen", 72, 160, 44, 12, 0},
    {kIdHelp, K::PushButton, "&Hilfe", 120, 160, 44, 12, 0},
};

}  // namespace

// The extern is needed even with an initializer: a plain const would be local to this file, and
// kDialogTemplates could not link to it.
extern const DialogTemplate kHighScoreEntry = {high_score_entry_dialog::kTemplate,
                                               "In die Bestenliste eintragen?",
                                               148,
                                               88,
                                               kEntryItems,
                                               static_cast<int32_t>(std::size(kEntryItems))};
extern const DialogTemplate kHighScoreList = {
    high_score_list_dialog::kTemplate,      "Bestenliste", 224, 164, kListItems.data(),
    static_cast<int32_t>(kListItems.size())};
extern const DialogTemplate kCheats = {cheats_dialog::kTemplate,
                                       "Schummeltricks",
                                       168,
                                       176,
                                       kCheatsItems,
                                       static_cast<int32_t>(std::size(kCheatsItems))};
