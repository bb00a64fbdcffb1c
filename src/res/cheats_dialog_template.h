#pragma once

#include "platform/dialog_host.h"

// The cheats dialog, registered in kDialogTemplates.
extern const DialogTemplate kCheats;
