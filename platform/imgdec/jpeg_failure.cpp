#include "platform/imgdec/private/jpeg_failure.h"

#include <cstdio>

// The codec's header defines TRUE and FALSE as macros; the platform's constants come first.
#include <jpeglib.h>
#undef TRUE
#undef FALSE
#include <jerror.h>

namespace plat::imgdec {

void jump_to_failure(jpeg_common_struct* cinfo) {
    std::longjmp(static_cast<JpegFailure*>(cinfo->client_data)->failure, 1);
}

void fail_on_cut_scan(jpeg_common_struct* cinfo, int level) {
    if (level < 0 && cinfo->err->msg_code == JWRN_HIT_MARKER) {
        jump_to_failure(cinfo);
    }
}

}  // namespace plat::imgdec
