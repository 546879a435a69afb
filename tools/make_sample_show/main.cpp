// Writes the sample show: a handful of generated pictures in every format the viewer decodes,
// of sizes below, at and above the screen's, and the slide list that names them. Fixed seeds make
// the output identical on every build.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/common/cli.h"
#include "tools/listfile/list_writer.h"
#include "tools/picture_encoders/picture_encoders.h"
#include "tools/scenegen/scenegen.h"

namespace {

using picture_encoders::Format;
using scenegen::SceneKind;

// One generated picture. The scene, its size in pixels and its seed go to the scene renderer, and
// `name` serves both as the file name in the folder and as the name in the slide list.
struct Picture {
    const char* name;
    SceneKind kind;
    int width_px;
    int height_px;
    std::uint32_t seed;
    Format format;
    bool progressive;  // JPEG only
};

// Keep in step with the OUTPUT list in this folder's CMakeLists.txt.
constexpr Picture kPictures[] = {
    {"harbour.jpg", SceneKind::harbour, 640, 480, 11, Format::jpeg, false},
    {"hills.png", SceneKind::hills, 240, 320, 12, Format::png, false},
    {"boats.gif", SceneKind::harbour, 160, 120, 13, Format::gif, false},
    {"evening.bmp", SceneKind::night, 320, 240, 14, Format::bmp, false},
    {"sunset.webp", SceneKind::sunset, 1600, 1200, 15, Format::webp, false},
    {"meadow.jpg", SceneKind::hills, 1024, 768, 16, Format::jpeg, true},
};

constexpr const char* kTitle = "Harbour Walk";
constexpr const char* kListName = "Vistarelle.INI";

// JPEG is handled here only so that the picture's progressive flag reaches the encoder; encode()
// passes quality 85 and subsampling but no progressive flag.
std::vector<std::uint8_t> encode(const Picture& picture, const scenegen::Image& image) {
    if (picture.format == Format::jpeg) {
        return picture_encoders::encode_jpeg(
            image, {.quality = 85, .progressive = picture.progressive, .subsample = true});
    }
    return picture_encoders::encode(image, picture.format);
}

// Creates the folder and its parents, then renders, encodes and writes each picture in table
// order, recording its name and byte size as a list entry. The list is written last, after every
// picture. A failed write throws out of here.
void make_show(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    std::vector<listfile::Entry> entries;
    for (const Picture& picture : kPictures) {
        scenegen::SceneParams params;
        params.kind = picture.kind;
        params.width_px = picture.width_px;
        params.height_px = picture.height_px;
        params.seed = picture.seed;
        const std::vector<std::uint8_t> file = encode(picture, scenegen::render_scene(params));
        picture_encoders::write_file(folder / picture.name, file);
        // The entry's size is the encoded file's length, cast to 32 bits.
        entries.push_back({picture.name, static_cast<std::uint32_t>(file.size())});
    }
    const std::string list = listfile::format_list(std::string(kTitle), entries);
    // The list text is written as raw bytes, with no terminator added.
    picture_encoders::write_file(folder / kListName,
                                 {reinterpret_cast<const std::uint8_t*>(list.data()), list.size()});
}

}  // namespace

int main(int argc, char** argv) {
    const vistarelle::cli::ProgramText about{
        "make_sample_show", "usage: make_sample_show FOLDER\n",
        "Writes the sample show's pictures and its slide list into FOLDER.\n"};
    // Help is answered and exits 0 before the operand is looked at.
    if (vistarelle::cli::help_asked(argc, argv, about)) {
        return 0;
    }
    const auto folder = vistarelle::cli::only_operand(argc, argv, about, "FOLDER");
    // When only_operand yields no folder, the program exits with the usage code.
    if (!folder) {
        return vistarelle::cli::kExitUsage;
    }
    // Any std::exception from rendering, encoding or writing is reported on stderr and exits 1.
    try {
        make_show(*folder);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make_sample_show: %s\n", error.what());
        return 1;
    }
    return 0;
}
