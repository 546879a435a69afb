// Platform-internal: how every JPEG decompressor of the decoder ends. The codec reports errors
// through a callback that must not return; each session keeps a jump point (JpegFailure, its
// base) and the codec's client_data points at it.
#pragma once

#include <csetjmp>

struct jpeg_common_struct;

namespace plat::imgdec {

struct JpegFailure {
    std::jmp_buf failure{};
};

// The codec's error exit: back to the session's jump point.
[[noreturn]] void jump_to_failure(jpeg_common_struct* cinfo);

// The codec's message hook. A scan that meets a marker before its last block is a truncated
// file closed with an end marker, and fails; every other warning only flags damaged bits,
// which the codec fills as best it can.
void fail_on_cut_scan(jpeg_common_struct* cinfo, int level);

}  // namespace plat::imgdec
