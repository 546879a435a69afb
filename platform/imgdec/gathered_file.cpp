/*
 * Collects the rest of a source into one span, either viewing bytes that already lie in place or
 * copying them into its own vector, with kMaxGatheredBytes capping both ways.
 */
#include "platform/imgdec/private/gathered_file.h"

#include "platform/imgdec/image_limits.h"

namespace plat::imgdec {

HRESULT GatheredFile::gather(ByteSource& source) {
    constexpr auto kMaxBytes = static_cast<std::size_t>(kMaxGatheredBytes);
    if (const auto in_place = source.rest_in_place()) {
        if (in_place->size() > kMaxBytes) {
            return IMGDEC_E_TOO_LARGE;
        }
        bytes_ = *in_place;
        return IMGDEC_S_OK;
    }
    // A failed copy is put down to the callback when the source flags it, and otherwise to size.
    if (!source.gather_rest(gathered_, kMaxBytes)) {
        return source.bad_callback() ? IMGDEC_E_BAD_CALLBACK : IMGDEC_E_TOO_LARGE;
    }
    bytes_ = gathered_;
    return IMGDEC_S_OK;
}

}  // namespace plat::imgdec
