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
