#include "platform/imgdec/private/heif_tiles.h"

#include <cstring>
#include <optional>

namespace plat::imgdec {
namespace {

std::uint64_t big_endian(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t size) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < size; ++i) {
        value = value << 8 | bytes[at + i];
    }
    return value;
}

// The first box of `type` among the boxes that fill `bytes`; its payload starts after the
// version and flags of a full box when `full`.
std::optional<std::span<const std::uint8_t>> find_box(std::span<const std::uint8_t> bytes,
                                                      const char* type, bool full) {
    std::size_t at = 0;
    while (at + 8 <= bytes.size()) {
        std::uint64_t size = big_endian(bytes, at, 4);
        std::size_t header = 8;
        if (size == 1) {
            if (at + 16 > bytes.size()) {
                return std::nullopt;
            }
            size = big_endian(bytes, at + 8, 8);
            header = 16;
        } else if (size == 0) {
            size = bytes.size() - at;
        }
        if (size < header + (full ? 4 : 0) || size > bytes.size() - at) {
            return std::nullopt;
        }
        if (std::memcmp(bytes.data() + at + 4, type, 4) == 0) {
            const std::size_t skip = header + (full ? 4 : 0);
            return bytes.subspan(at + skip, static_cast<std::size_t>(size) - skip);
        }
        at += static_cast<std::size_t>(size);
    }
    return std::nullopt;
}

}  // namespace

std::uint64_t heif_primary_cells(std::span<const std::uint8_t> file) {
    const auto meta = find_box(file, "meta", true);
    if (!meta) {
        return 0;
    }
    const auto pitm = find_box(*meta, "pitm", false);
    const auto iref = find_box(*meta, "iref", false);
    if (!pitm || !iref || pitm->size() < 4 || iref->size() < 4) {
        return 0;
    }
    // Version 0 of either box numbers items in 16 bits, later ones in 32.
    const std::size_t pitm_id_size = (*pitm)[0] == 0 ? 2 : 4;
    const std::size_t id_size = (*iref)[0] == 0 ? 2 : 4;
    if (pitm->size() < 4 + pitm_id_size) {
        return 0;
    }
    const std::uint64_t primary = big_endian(*pitm, 4, pitm_id_size);
    std::span<const std::uint8_t> references = iref->subspan(4);
    std::uint64_t cells = 0;
    // Each reference box: its type, the item it is from, a count, the items it refers to.
    while (const auto dimg = find_box(references, "dimg", false)) {
        if (dimg->size() >= id_size + 2 && big_endian(*dimg, 0, id_size) == primary) {
            cells += big_endian(*dimg, id_size, 2);
        }
        references = references.subspan(static_cast<std::size_t>(dimg->data() - references.data()) +
                                        dimg->size());
    }
    return cells;
}

}  // namespace plat::imgdec
