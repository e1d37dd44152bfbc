// The refusals every entry point decides before a reader or the writer touches the caller's
// record, so that a refused call changes nothing.
#pragma once

#include <cstdint>

#include "core/handle.h"

// EDL_OK when the (non-null) handle may read events, else the code of the refusal.
inline uint32_t ReadRefusal(const EdlHandle* handle) {
    if (!handle->line) return EDL_ERR_NO_HANDLE;
    if (!handle->reading) return EDL_ERR_WRONG_DIRECTION;
    return EDL_OK;
}

// EDL_OK when the (non-null) handle may write events, else the code of the refusal.
inline uint32_t WriteRefusal(const EdlHandle* handle) {
    if (!handle->line) return EDL_ERR_NO_HANDLE;
    if (handle->reading) return EDL_ERR_WRONG_DIRECTION;
    return EDL_OK;
}
