// The template of the cheats dialog.
#include "res/cheats_dialog_template.h"

#include <iterator>

#include "res/dialog_ids.h"

namespace {

using K = DialogItemKind;
namespace c = cheats_dialog;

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

const DialogTemplate kCheats = {cheats_dialog::kTemplate,
                                "Schummeltricks",
                                168,
                                176,
                                kCheatsItems,
                                static_cast<int32_t>(std::size(kCheatsItems))};
