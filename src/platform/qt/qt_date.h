#pragma once

#include "platform/date_host.h"

// The system locale's short date format (what the desktop's regional settings say).
extern const DateHost qtDateHost;
