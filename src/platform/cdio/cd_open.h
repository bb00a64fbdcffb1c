#pragma once
#include <cdio/cdio.h>

// The disc that a CD source names, opened by libcdio only once our checks have passed it
// (cd_source.h), or null; a null or empty name is the default drive. libcdio's messages go
// nowhere.
CdIo_t* openCdSource(const char* name);
