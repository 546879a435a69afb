#include "platform/imgdec/private/jpeg_source_skip.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>

// The codec's header defines TRUE and FALSE as macros; the platform's constants come first.
#include <jpeglib.h>
#undef TRUE
#undef FALSE

namespace plat::imgdec {

void skip_input_data(jpeg_decompress_struct* cinfo, long count) {
    jpeg_source_mgr& src = *cinfo->src;
    while (count > 0) {
        if (src.bytes_in_buffer == 0) {
            // Each source's fill hook gets more or leaves through the session's failure exit.
            (*src.fill_input_buffer)(cinfo);
        }
        const std::size_t step = std::min(src.bytes_in_buffer, static_cast<std::size_t>(count));
        src.next_input_byte += step;
        src.bytes_in_buffer -= step;
        count -= static_cast<long>(step);
    }
}

}  // namespace plat::imgdec
