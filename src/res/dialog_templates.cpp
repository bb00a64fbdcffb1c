#include "res/dialog_templates.h"

#include <cstring>

#include "res/cheats_dialog_template.h"
#include "res/dialog_ids.h"
#include "res/store_dialog_templates.h"

namespace {

using K = DialogItemKind;
// In kSpeedItems this stands on the first radio button and again on the check box after the third,
// which marks off the three choices as one group.
constexpr uint32_t G = kGroupStart;

// Takes the array by reference so that its length is deduced from its type; the counts in the
// templates then follow the tables when rows come or go. A pointer would not compile here.
template <int32_t N>
constexpr int32_t countOf(const DialogItem (&)[N]) {
    return N;
}

// A row reads id, kind, text, left, top, width, height, flags. Rows without an id of their own
// share -1. Places are absolute: the buttons span 4 to 48, 52 to 96 and 100 to 144, which leaves a
// right margin of 4 in the 148 wide dialog.
const DialogItem kSpeedItems[] = {
    {-1, K::EtchedFrame, "", 4, 4, 140, 72, G},
    {speed_dialog::kSpeedBar, K::Trackbar, "", 8, 12, 92, 16, kTicks},
    {-1, K::Text, "langsam", 12, 28, 40, 8, 0},
    {-1, K::TextRight, "schnell", 56, 28, 40, 8, 0},
    {speed_dialog::kFpsText, K::Text, "", 8, 40, 92, 8, 0},
    {speed_dialog::kTimingText, K::Text, "", 8, 48, 92, 8, 0},
    {-1, K::Text, "Auflösung:", 104, 8, 36, 8, 0},
    {speed_dialog::kHigh, K::RadioButton, "ho&ch", 104, 20, 36, 12, G},
    {speed_dialog::kMedium, K::RadioButton, "&mittel", 104, 32, 36, 12, 0},
    {speed_dialog::kLow, K::RadioButton, "&niedrig", 104, 44, 36, 12, 0},
    {speed_dialog::kPerformanceBox, K::CheckBox, "&Performance anzeigen", 8, 60, 108, 12, G},
    {-1, K::EtchedFrame, "", 4, 80, 140, 60, 0},
    {-1, K::Text,
     "Diese Optionen sollten Sie nur aktivieren, wenn Sie über einen schnellen Computer "
     "verfügen:",
     8, 84, 132, 24, 0},
    {speed_dialog::kShadowsBox, K::CheckBox, "&Schatteneffekte", 8, 112, 132, 12, G},
    {speed_dialog::kBackTextBox, K::CheckBox, "Sch&rift auf Hintergrund", 8, 124, 132, 12, G},
    {kIdOk, K::DefaultPushButton, "&OK", 4, 144, 44, 12, 0},
    {kIdCancel, K::PushButton, "&Abbrechen", 52, 144, 44, 12, 0},
    {kIdHelp, K::PushButton, "&Hilfe", 100, 144, 44, 12, 0},
};

// The five choices start 16 apart and are 12 high, so 4 stays free between them. Only the first
// carries G; a second one would split the choices into two groups.
const DialogItem kDifficultyItems[] = {
    {-1, K::EtchedFrame, "", 4, 4, 88, 104, G},
    {-1, K::TextCentred, "Wählen Sie einen Schwierigkeitsgrad:", 8, 8, 80, 16, 0},
    {difficulty_dialog::kVeryEasy, K::PushRadio, "&sehr leicht", 8, 28, 80, 12, G},
    {difficulty_dialog::kEasy, K::PushRadio, "&leicht", 8, 44, 80, 12, 0},
    {difficulty_dialog::kMedium, K::PushRadio, "&mittel", 8, 60, 80, 12, 0},
    {difficulty_dialog::kHard, K::PushRadio, "s&chwer", 8, 76, 80, 12, 0},
    {difficulty_dialog::kVeryHard, K::PushRadio, "s&ehr schwer", 8, 92, 80, 12, 0},
    {kIdOk, K::DefaultPushButton, "&OK", 28, 112, 40, 12, 0},
};

// Adjacent literals join into one text, so each piece but the last ends in a space. Heights are
// fixed: the first paragraph has 8 to 56 and the next row starts at 60, so a longer text needs a
// taller row and a shift of what stands below.
const DialogItem kQuickHelpItems[] = {
    {-1, K::EtchedFrame, "", 4, 4, 264, 152, G},
    {-1, K::Text,
     "Sie steuern ein Raumschiff und müssen farbige Objekte abschießen. Sammeln Sie Power-Ups "
     "(graue Kugeln), indem Sie sie mit dem Raumschiff berühren. Dadurch erhalten Sie bessere "
     "Waffen, zusätzliche Energie und andere Vorteile. Vorsicht: manche Power-Ups können auch "
     "schädlich sein, diesen sollten Sie ausweichen oder sie abschießen. Nehmen Sie sich aber "
     "immer vor herumfliegenden Trümmern der abgeschossenen Objekte in acht.",
     8, 8, 256, 48, 0},
    {-1, K::Text, "Gesteuert wird das Raumschiff mit einem Joystick oder folgenden Tasten:", 8, 60,
     256, 8, 0},
    {-1, K::Text, "<Pfeil links>, <Pfeil rechts>: Raumschiff nach links und rechts bewegen", 8, 72,
     256, 8, 0},
    {quick_help_dialog::kUpDownText, K::Text,
     "<Pfeil oben>, <Pfeil unten>: Raumschiff nach oben und unten bewegen", 8, 80, 256, 8, 0},
    {-1, K::Text, "<Leertaste>: Schießen", 8, 88, 256, 8, 0},
    {-1, K::Text, "<1>, <2>, <3>, <4>, <5>, <6>: Waffe auswählen", 8, 100, 256, 8, 0},
    {-1, K::Text, "<F3>: Pause", 8, 108, 256, 8, 0},
    {quick_help_dialog::kIntroText, K::Text,
     "Die Intro-Sequenz zu Beginn jedes Levels können Sie mit der <Leertaste> abkürzen oder mit "
     "<Esc> ganz überspringen.",
     8, 120, 256, 16, 0},
    {quick_help_dialog::kDontShowBox, K::CheckBox, "&Kurzinfo beim Programmstart nicht anzeigen", 8,
     140, 256, 8, 0},
    {kIdOk, K::DefaultPushButton, "OK", 224, 160, 44, 12, 0},
    {quick_help_dialog::kOnlineHelp, K::PushButton, "Ausführliche Online-&Hilfe aufrufen", 4, 160,
     112, 12, 0},
    {quick_help_dialog::kPowerUpHelp, K::PushButton, "Beschreibung der &Power-Ups", 120, 160, 100,
     12, 0},
};

// The reason row is blank but has an id, so one template can serve several reasons once a text is
// set.
const DialogItem kGameOverItems[] = {
    {-1, K::EtchedFrame, "", 4, 4, 132, 72, G},
    {game_over_dialog::kReasonText, K::TextCentred, "", 12, 12, 116, 24, 0},
    {game_over_dialog::kRetry, K::DefaultPushButton, "Level &nochmal versuchen", 8, 44, 124, 12, 0},
    {game_over_dialog::kTitleScreen, K::PushButton, "Zurück zum &Titelbild", 8, 60, 124, 12, 0},
};

const DialogItem kEndItems[] = {
    {-1, K::EtchedFrame, "", 4, 4, 132, 56, G},
    {end_dialog::kMessageText, K::TextCentred,
     "Herzlichen Glückwunsch! Sie haben alle Level geschafft!", 12, 12, 116, 24, 0},
    {kIdOk, K::PushButton, "&OK", 8, 44, 124, 12, 0},
};

// Our own layout: the name and version in a frame, the button below on the right.
const DialogItem kInfoItems[] = {
    {-1, K::EtchedFrame, "", 4, 4, 132, 28, G},
    {-1, K::TextCentred, "Tovrin Version 1.24D", 8, 14, 124, 8, 0},
    {kIdOk, K::DefaultPushButton, "OK", 92, 36, 44, 12, 0},
};

// The size is typed in, not worked out from the rows: the buttons end at 144 + 12 = 156, and 160
// leaves a margin of 4. Moving the lowest row means changing the height as well.
const DialogTemplate kSpeed = {speed_dialog::kTemplate, "Geschwindigkeit", 148, 160, kSpeedItems,
                               countOf(kSpeedItems)};
const DialogTemplate kDifficulty = {
    difficulty_dialog::kTemplate, "Neues Spiel", 96, 128, kDifficultyItems,
    countOf(kDifficultyItems)};
const DialogTemplate kQuickHelp = {
    quick_help_dialog::kTemplate, "Kurzinfo zu Tovrin", 272, 176, kQuickHelpItems,
    countOf(kQuickHelpItems)};
const DialogTemplate kGameOver = {game_over_dialog::kTemplate, "GAME OVER", 140, 80, kGameOverItems,
                                  countOf(kGameOverItems)};
const DialogTemplate kEnd = {end_dialog::kTemplate, "GAME OVER", 140, 64, kEndItems,
                             countOf(kEndItems)};
const DialogTemplate kInfo = {info_dialog::kTemplate, "Info", 140, 52, kInfoItems,
                              countOf(kInfoItems)};

constexpr uint32_t kPolicyFlags = kMultiLine | kTextTop;

// The choices follow each other without gaps: 44 + 12 = 56, 56 + 20 = 76, and so on to 108. A
// change to one height therefore moves the rows after it. The letter after & has to differ within
// the dialog to pick one control, so the two captions that begin with the same word use e and n.
const DialogItem kSoundItems[] = {
    {-1, K::EtchedFrame, "", 4, 4, 176, 120, G},
    {sound_dialog::kEffectsBox, K::CheckBox, "&Soundeffekte", 8, 8, 168, 12, 0},
    {sound_dialog::kPolicyText, K::Text,
     "Neuen Soundeffekt starten, während noch ein anderer läuft:", 8, 24, 168, 20, 0},
    {sound_dialog::kCutRunning, K::RadioButton, "&laufenden Sound abbrechen", 8, 44, 168, 12,
     G | kPolicyFlags},
    {sound_dialog::kCutIfImportantElseQueue, K::RadioButton,
     "bei &wichtigen Ereignissen laufenden Sound abbrechen, sonst neuen Sound danach starten", 8,
     56, 168, 20, kPolicyFlags},
    {sound_dialog::kCutIfImportantElseDrop, K::RadioButton,
     "&bei wichtigen Ereignissen laufenden Sound abbrechen, sonst neuen Sound unterdrücken", 8, 76,
     168, 20, kPolicyFlags},
    {sound_dialog::kQueue, K::RadioButton, "n&euen Sound danach starten", 8, 96, 168, 12,
     kPolicyFlags},
    {sound_dialog::kDrop, K::RadioButton, "&neuen Sound unterdrücken", 8, 108, 168, 12,
     kPolicyFlags},
    {kIdOk, K::DefaultPushButton, "&OK", 4, 128, 56, 12, 0},
    {kIdCancel, K::PushButton, "&Abbrechen", 64, 128, 56, 12, 0},
    {kIdHelp, K::PushButton, "&Hilfe", 124, 128, 56, 12, 0},
};

// Order matters: the shortcut of a text label goes to the control after it, so each label stands
// right before its edit field. G on the first group box ends the group of the three radio buttons.
const DialogItem kMusicItems[] = {
    {-1, K::EtchedFrame, "", 4, 4, 140, 20, G},
    {music_dialog::kNone, K::RadioButton, "&keine", 8, 8, 36, 12, G},
    {music_dialog::kMidi, K::RadioButton, "&MIDI-Datei", 44, 8, 48, 12, 0},
    {music_dialog::kCd, K::RadioButton, "Audio-&CD", 92, 8, 48, 12, 0},
    {music_dialog::kMidiGroup, K::GroupBox, "MIDI-Datei", 4, 28, 140, 44, G},
    {music_dialog::kNameLabel, K::Text, "&Name:", 8, 40, 24, 8, 0},
    {music_dialog::kNameEdit, K::Edit, "", 32, 40, 108, 12, kAutoHScroll},
    {music_dialog::kBrowse, K::PushButton, "&Durchsuchen ...", 80, 56, 60, 12, 0},
    {music_dialog::kCdGroup, K::GroupBox, "Audio-CD", 4, 76, 140, 28, 0},
    {music_dialog::kFromLabel, K::Text, "&Von Titel", 8, 88, 32, 8, 0},
    {music_dialog::kFromEdit, K::DigitsEdit, "", 40, 88, 32, 12, 0},
    {music_dialog::kFromUpDown, K::UpDown, "", 56, 76, 9, 12, 0},
    {music_dialog::kToLabel, K::Text, "&bis Titel", 76, 88, 32, 8, 0},
    {music_dialog::kToEdit, K::DigitsEdit, "", 108, 88, 32, 12, 0},
    {music_dialog::kToUpDown, K::UpDown, "", 132, 88, 9, 12, 0},
    {kIdOk, K::DefaultPushButton, "&OK", 4, 108, 44, 12, 0},
    {kIdCancel, K::PushButton, "&Abbrechen", 52, 108, 44, 12, 0},
    {kIdHelp, K::PushButton, "&Hilfe", 100, 108, 44, 12, 0},
};

const DialogItem kVolumeItems[] = {
    {-1, K::EtchedFrame, "", 4, 4, 168, 48, G},
    {-1, K::Text, "&Soundeffekte", 8, 12, 52, 8, 0},
    {volume_dialog::kEffectsBar, K::Trackbar, "", 60, 8, 84, 16, kTicks | G},
    {volume_dialog::kEffectsText, K::TextRight, "", 146, 12, 22, 8, 0},
    {-1, K::Text, "&Musik", 8, 32, 52, 8, 0},
    {volume_dialog::kMusicBar, K::Trackbar, "", 60, 28, 84, 16, kTicks | G},
    {volume_dialog::kMusicText, K::TextRight, "", 146, 32, 22, 8, 0},
    {kIdOk, K::DefaultPushButton, "&OK", 4, 56, 44, 12, G},
    {kIdCancel, K::PushButton, "&Abbrechen", 52, 56, 44, 12, 0},
};

const DialogTemplate kSound = {sound_dialog::kTemplate, "Soundeffekte", 184, 144, kSoundItems,
                               countOf(kSoundItems)};
const DialogTemplate kMusic = {music_dialog::kTemplate, "Musik", 148, 124, kMusicItems,
                               countOf(kMusicItems)};
const DialogTemplate kVolume = {volume_dialog::kTemplate, "Lautstärke", 176, 72, kVolumeItems,
                                countOf(kVolumeItems)};

}  // namespace

const DialogTemplate* const kDialogTemplates[] = {
    &kSpeed,          &kDifficulty,    &kQuickHelp, &kGameOver, &kEnd,   &kInfo,
    &kHighScoreEntry, &kHighScoreList, &kCheats,    &kSound,    &kMusic, &kVolume};
// Gives 11 now. It is worked out here because the header declares the array without a length, and
// sizeof needs one.
const int32_t kDialogTemplateCount =
    static_cast<int32_t>(sizeof(kDialogTemplates) / sizeof(kDialogTemplates[0]));

// Compares the text, not the pointer, so a name built at run time works too. The match is exact,
// upper and lower case included. Null is turned away first because strcmp must not get it.
const DialogTemplate* findDialogTemplate(const char* name) {
    if (name == nullptr) return nullptr;
    for (int32_t i = 0; i < kDialogTemplateCount; ++i)
        if (std::strcmp(kDialogTemplates[i]->name, name) == 0) return kDialogTemplates[i];
    return nullptr;
}
