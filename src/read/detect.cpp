// Placeholder until this part is built.
#include "read/detect.h"
#include "pellago/pellago.h"
uint32_t DetectFormat(EdlHandle*) { return EDL_FORMAT_UNKNOWN; }
