#pragma once

#include "platform/dialog_host.h"

// "EINTR_BESTLIST" and "BESTENLISTE", registered in kDialogTemplates.
extern const DialogTemplate kHighScoreEntry;
extern const DialogTemplate kHighScoreList;
