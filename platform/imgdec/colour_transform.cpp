#include "platform/imgdec/private/colour_transform.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <list>
#include <mutex>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <lcms2.h>

namespace plat::imgdec {
namespace {

// Pictures of one camera or phone follow each other; a few profiles cover a show.
constexpr std::size_t kKeptTransforms = 4;

// lcms2 reports through its context only; nothing of a damaged profile reaches a stream.
void ignore_message(cmsContext, cmsUInt32Number, const char*) {}

cmsContext colour_context() {
    // Made once, shared by every thread (it holds no per-call state), never freed: transforms
    // kept in the cache refer to it until the process ends.
    static const cmsContext context = [] {
        cmsContext made = cmsCreateContext(nullptr, nullptr);
        cmsSetLogErrorHandlerTHR(made, ignore_message);
        return made;
    }();
    return context;
}

struct ProfileDeleter {
    void operator()(void* profile) const { cmsCloseProfile(profile); }
};
using Profile = std::unique_ptr<void, ProfileDeleter>;

struct TransformDeleter {
    void operator()(void* transform) const { cmsDeleteTransform(transform); }
};
using Transform = std::unique_ptr<void, TransformDeleter>;

struct CurveDeleter {
    void operator()(cmsToneCurve* curve) const { cmsFreeToneCurve(curve); }
};
using Curve = std::unique_ptr<cmsToneCurve, CurveDeleter>;

// Pixels B, G, R, X; a grey profile reads the blue byte of a grey picture's rows, whose three
// colour bytes are equal.
constexpr cmsUInt32Number kBgrx = TYPE_BGRA_8;
constexpr cmsUInt32Number kGreyInBgrx =
    COLORSPACE_SH(PT_GRAY) | CHANNELS_SH(1) | BYTES_SH(1) | EXTRA_SH(3);

class LcmsTransform final : public ColourTransform {
public:
    explicit LcmsTransform(Transform transform) : transform_(std::move(transform)) {}
    void apply(const std::uint8_t* in, std::uint8_t* out, int width_px) const override {
        // The transform keeps no state between calls (its one-pixel cache is copied per
        // call), so threads share it.
        cmsDoTransform(transform_.get(), in, out, static_cast<cmsUInt32Number>(width_px));
    }

private:
    Transform transform_;
};

// Whether the transform leaves every colour of a grid through the cube within a level: a
// profile of sRGB (or one so near it that showing it as it is changes nothing visible) is not
// applied, so such pictures cost nothing and keep their pixels.
bool changes_colours(const LcmsTransform& transform) {
    constexpr int kSteps = 16;
    std::vector<std::uint8_t> grid;
    grid.reserve(kSteps * kSteps * kSteps * 4);
    for (int b = 0; b < kSteps; ++b) {
        for (int g = 0; g < kSteps; ++g) {
            for (int r = 0; r < kSteps; ++r) {
                for (const int level : {b, g, r, 0}) {
                    grid.push_back(static_cast<std::uint8_t>(level * 255 / (kSteps - 1)));
                }
            }
        }
    }
    std::vector<std::uint8_t> out(grid);
    transform.apply(grid.data(), out.data(), kSteps * kSteps * kSteps);
    for (std::size_t i = 0; i < grid.size(); ++i) {
        if (i % 4 != 3 && std::abs(int{grid[i]} - int{out[i]}) > 1) {
            return true;
        }
    }
    return false;
}

SharedColourTransform make_transform(const Profile& source) {
    // The header's fields as plain numbers: a file may hold any value there, not only those the
    // library's enumerations list.
    const auto space = static_cast<std::uint32_t>(cmsGetColorSpace(source.get()));
    const auto kind = static_cast<std::uint32_t>(cmsGetDeviceClass(source.get()));
    const bool rgb = space == cmsSigRgbData;
    if ((!rgb && space != cmsSigGrayData) ||
        (kind != cmsSigInputClass && kind != cmsSigDisplayClass && kind != cmsSigColorSpaceClass)) {
        return nullptr;
    }
    const Profile srgb(cmsCreate_sRGBProfileTHR(colour_context()));
    if (srgb == nullptr) {
        return nullptr;
    }
    Transform transform(cmsCreateTransformTHR(colour_context(), source.get(),
                                              rgb ? kBgrx : kGreyInBgrx, srgb.get(), kBgrx,
                                              INTENT_PERCEPTUAL, 0));
    if (transform == nullptr) {
        return nullptr;
    }
    auto made = std::make_shared<const LcmsTransform>(std::move(transform));
    return changes_colours(*made) ? made : nullptr;
}

// Transforms (or the finding that none is needed) by what the file said, the most recently
// used first. Decodes on the program's thread and the worker's share it.
class TransformCache {
public:
    template <typename Make>
    SharedColourTransform find_or_make(const std::string& key, Make make) {
        {
            const std::scoped_lock lock(mutex_);
            if (const auto found = find(key); found != entries_.end()) {
                entries_.splice(entries_.begin(), entries_, found);
                return found->second;
            }
        }
        // Made outside the lock: a profile of many tables takes milliseconds, which the other
        // thread need not wait for. Two threads meeting a new profile at once make it twice.
        SharedColourTransform made = make();
        const std::scoped_lock lock(mutex_);
        if (find(key) == entries_.end()) {
            entries_.emplace_front(key, made);
            if (entries_.size() > kKeptTransforms) {
                entries_.pop_back();
            }
        }
        return made;
    }

    std::size_t size() {
        const std::scoped_lock lock(mutex_);
        return entries_.size();
    }

private:
    using Entries = std::list<std::pair<std::string, SharedColourTransform>>;
    Entries::iterator find(const std::string& key) {
        return std::find_if(entries_.begin(), entries_.end(),
                            [&key](const auto& entry) { return entry.first == key; });
    }

    std::mutex mutex_;
    Entries entries_;
};

TransformCache& cache() {
    static TransformCache kept;
    return kept;
}

Profile profile_from_numbers(const Chromaticities& p, ToneCurve tone) {
    const cmsContext context = colour_context();
    // IEC 61966-2-1: the linear segment below 0.04045, a 2.4 power above.
    const std::array<cmsFloat64Number, 5> srgb{2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92,
                                               0.04045};
    const Curve curve(tone.kind == ToneCurve::Kind::srgb
                          ? cmsBuildParametricToneCurve(context, 4, srgb.data())
                          : cmsBuildGamma(context, tone.exponent));
    if (curve == nullptr) {
        return nullptr;
    }
    const cmsCIExyY white{p.white_x, p.white_y, 1.0};
    const cmsCIExyYTRIPLE primaries{
        {p.red_x, p.red_y, 1.0}, {p.green_x, p.green_y, 1.0}, {p.blue_x, p.blue_y, 1.0}};
    std::array<cmsToneCurve*, 3> curves{curve.get(), curve.get(), curve.get()};
    return Profile(cmsCreateRGBProfileTHR(context, &white, &primaries, curves.data()));
}

bool plausible(const Chromaticities& p) {
    for (const double value :
         {p.white_x, p.white_y, p.red_x, p.red_y, p.green_x, p.green_y, p.blue_x, p.blue_y}) {
        if (!(value > 0.0 && value < 1.0)) {
            return false;
        }
    }
    return true;
}

}  // namespace

SharedColourTransform colour_from_icc(std::span<const std::uint8_t> profile) {
    if (profile.empty() || profile.size() > kMaxProfileBytes) {
        return nullptr;
    }
    std::string key(1, 'I');
    key.append(reinterpret_cast<const char*>(profile.data()), profile.size());
    return cache().find_or_make(key, [profile] {
        const Profile opened(cmsOpenProfileFromMemTHR(
            colour_context(), profile.data(), static_cast<cmsUInt32Number>(profile.size())));
        return opened != nullptr ? make_transform(opened) : nullptr;
    });
}

SharedColourTransform colour_from_numbers(const Chromaticities& primaries, ToneCurve curve) {
    if (!plausible(primaries) ||
        (curve.kind == ToneCurve::Kind::power && !(curve.exponent > 0.1 && curve.exponent < 10))) {
        return nullptr;
    }
    char key[256];
    std::snprintf(key, sizeof key, "N%.6f %.6f %.6f %.6f %.6f %.6f %.6f %.6f %d %.6f",
                  primaries.white_x, primaries.white_y, primaries.red_x, primaries.red_y,
                  primaries.green_x, primaries.green_y, primaries.blue_x, primaries.blue_y,
                  static_cast<int>(curve.kind), curve.exponent);
    return cache().find_or_make(key, [&primaries, curve] {
        const Profile made = profile_from_numbers(primaries, curve);
        return made != nullptr ? make_transform(made) : nullptr;
    });
}

std::size_t kept_colour_transforms() {
    return cache().size();
}

}  // namespace plat::imgdec
