#pragma once
#include <cstdint>

// The item ids of every dialog, one namespace per dialog, used by its template, its procedure and
// its tests. kTemplate is the template's resource name. The buttons every dialog shares (kIdOk,
// kIdCancel, kIdHelp) are in platform/dialog_host.h. Each new dialog adds its namespace at the end
// of this file.

namespace speed_dialog {
constexpr const char* kTemplate = "ANIMGESCH";
constexpr int32_t kSpeedBar = 101;
constexpr int32_t kHigh = 102;  // three timer ticks a frame
constexpr int32_t kMedium = 103;
constexpr int32_t kLow = 104;  // one tick a frame
constexpr int32_t kFpsText = 112;
constexpr int32_t kTimingText = 113;
constexpr int32_t kPerformanceBox = 121;
constexpr int32_t kShadowsBox = 191;
constexpr int32_t kBackTextBox = 192;
}  // namespace speed_dialog

namespace difficulty_dialog {
constexpr const char* kTemplate = "SCHWIERIGKEIT";
constexpr int32_t kVeryEasy = 101;  // difficulty 0; the next four follow in order
constexpr int32_t kEasy = 102;
constexpr int32_t kMedium = 103;
constexpr int32_t kHard = 104;
constexpr int32_t kVeryHard = 105;
}  // namespace difficulty_dialog

namespace quick_help_dialog {
constexpr const char* kTemplate = "KURZANLEITUNG";
constexpr int32_t kDontShowBox = 101;
constexpr int32_t kIntroText = 102;
constexpr int32_t kUpDownText = 103;
constexpr int32_t kOnlineHelp = 111;
constexpr int32_t kPowerUpHelp = 112;
}  // namespace quick_help_dialog

namespace game_over_dialog {
constexpr const char* kTemplate = "GAMEOVER";
constexpr int32_t kRetry = 101;
constexpr int32_t kTitleScreen = 102;
constexpr int32_t kReasonText = 111;
}  // namespace game_over_dialog

namespace end_dialog {
constexpr const char* kTemplate = "ENDE";
constexpr int32_t kMessageText = 111;
}  // namespace end_dialog

namespace info_dialog {
constexpr const char* kTemplate = "INFO";
}  // namespace info_dialog

namespace high_score_entry_dialog {
constexpr const char* kTemplate = "EINTR_BESTLIST";
constexpr int32_t kNameEdit = 101;
constexpr int32_t kPlaceText = 102;  // "%ld" stands for the place
constexpr int32_t kYes = 1;
constexpr int32_t kNo = 2;
}  // namespace high_score_entry_dialog

namespace high_score_list_dialog {
constexpr const char* kTemplate = "BESTENLISTE";
constexpr int32_t kClear = 101;
// The four cells of place n (1 to 10).
constexpr int32_t nameCell(int32_t n) {
    return 101 + 10 * n;
}
constexpr int32_t dateCell(int32_t n) {
    return 102 + 10 * n;
}
constexpr int32_t pointsCell(int32_t n) {
    return 103 + 10 * n;
}
constexpr int32_t levelCell(int32_t n) {
    return 104 + 10 * n;
}
}  // namespace high_score_list_dialog

namespace cheats_dialog {
constexpr const char* kTemplate = "CHEATS";
constexpr int32_t kLevelEdit = 101;
constexpr int32_t kLevelUpDown = 1101;
constexpr int32_t kJump = 110;  // the level jump's "&OK"
constexpr int32_t kDifficultyBar = 105;
// Weapon row w (1 to 6): its shot count, up-down and autofire box.
constexpr int32_t shotsEdit(int32_t w) {
    return 120 + w;
}
constexpr int32_t shotsUpDown(int32_t w) {
    return 1120 + w;
}
constexpr int32_t autofireBox(int32_t w) {
    return 130 + w;
}
constexpr int32_t kLivesEdit = 141;
constexpr int32_t kLivesUpDown = 1141;
constexpr int32_t kEnergyEdit = 142;
constexpr int32_t kEnergyUpDown = 1142;
constexpr int32_t kRangeEdit = 143;  // steps of 32 above 64
constexpr int32_t kRangeUpDown = 1143;
}  // namespace cheats_dialog

namespace sound_dialog {
constexpr const char* kTemplate = "SOUND";
constexpr int32_t kEffectsBox = 101;
constexpr int32_t kPolicyText = 109;
constexpr int32_t kCutRunning = 110;  // policy 0; the next four follow in order
constexpr int32_t kCutIfImportantElseQueue = 111;
constexpr int32_t kCutIfImportantElseDrop = 112;
constexpr int32_t kQueue = 113;
constexpr int32_t kDrop = 114;
}  // namespace sound_dialog

namespace music_dialog {
constexpr const char* kTemplate = "MUSIK";
constexpr int32_t kNone = 101;  // music 0; MIDI file 1, audio CD 2 follow
constexpr int32_t kMidi = 102;
constexpr int32_t kCd = 103;
constexpr int32_t kMidiGroup = 111;
constexpr int32_t kNameLabel = 112;
constexpr int32_t kNameEdit = 113;
constexpr int32_t kBrowse = 114;
constexpr int32_t kCdGroup = 121;
constexpr int32_t kFromLabel = 122;
constexpr int32_t kFromEdit = 123;
constexpr int32_t kFromUpDown = 124;
constexpr int32_t kToLabel = 125;
constexpr int32_t kToEdit = 126;
constexpr int32_t kToUpDown = 127;
}  // namespace music_dialog

// Our own: the two volumes of the mixer.
namespace volume_dialog {
constexpr const char* kTemplate = "LAUTSTAERKE";
constexpr int32_t kEffectsBar = 101;  // 0 to 20: steps of 5 %
constexpr int32_t kEffectsText = 102;
constexpr int32_t kMusicBar = 111;
constexpr int32_t kMusicText = 112;
}  // namespace volume_dialog
