// Platform-internal: the codec's hook for passing over bytes (a marker it does not keep), the
// same for every JPEG decompressor of the decoder: it moves through the bytes in hand and asks
// the source's own fill hook for more as often as it takes.
#pragma once

struct jpeg_decompress_struct;

namespace plat::imgdec {

void skip_input_data(jpeg_decompress_struct* cinfo, long count);

}  // namespace plat::imgdec
