// The channel field of the standard CMX 3600 dialect, for callers: the table that its reader
// and writer use.
#include "core/cmx_dialect.h"
#include "pellago/pellago.h"
#include "text/text.h"

static_assert(EDL_CHANNEL_CODE_SIZE == CHANNEL_FIELD_SIZE);

uint32_t edlChannelCode(uint32_t video, uint32_t audio, char* text, uint32_t size) {
    char numbered[CHANNEL_FIELD_SIZE];
    const char* field = ChannelField(video, audio, numbered);
    if (text && size > 0) CopyBounded(text, field, size);
    return AudLineTracks(video, audio);
}
