// Platform-internal: the two ways into a decode behind DecompressImageIndirect.
#pragma once

#include "platform/base/wintypes.h"
#include "platform/imgdec/image_decompress.h"
#include "platform/imgdec/private/format_decoders.h"

namespace plat::imgdec {

// Decodes a usable record's stream into a new bitmap of the calling thread's object table:
// *info->phBM is set on success only, and the progress callback told once at the end.
HRESULT decode_record(DecompressImageInfo* info);
// Likewise for a stream already in memory, read where it lies: the record's callback and buffer
// are not used.
HRESULT decode_in_memory(DecompressImageInfo* info, StreamInMemory stream);

// What DecompressImageIndirect does with a usable record on the program's thread: hands over
// the picture decoded ahead when the record streams exactly its bytes and asks for the same
// output, else decodes the stream with decode_record.
HRESULT decode_for_caller(DecompressImageInfo& info);

}  // namespace plat::imgdec
