#pragma once
#include <cstdint>

#include "platform/dialog_host.h"

// The dialog templates of the program, by resource name. Null when there is none of that name.
const DialogTemplate* findDialogTemplate(const char* name);

// Every template, for the builders' tests.
extern const DialogTemplate* const kDialogTemplates[];
extern const int32_t kDialogTemplateCount;
