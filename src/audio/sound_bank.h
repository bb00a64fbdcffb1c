#pragma once

// The wave output device behind the sound effects. The clock closes it on every pause and opens
// it again on every resume.
void openDevice();
void closeDevice();
