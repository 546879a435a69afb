// Reading and parsing a slide list of 100,000 entry lines, with the file-attribute queries
// measured apart from the reader and the parser; and a list of 5,000 names spelt in another
// case than the files', against the same list spelt exactly.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/common/ratio_report.h"
#include "platform/base/device_path.h"
#include "platform/base/file_attributes.h"
#include "platform/base/file_attributes_hook.h"
#include "platform/base/module.h"
#include "platform/framework/winapp.h"
#include "platform/store/memory_profile_store.h"
#include "slidelist/line_reader.h"
#include "slidelist/slide_list.h"

namespace {

namespace fs = std::filesystem;

constexpr int kEntryLines = 100'000;
constexpr int kPictureFiles = 100;

// A program folder holding 100 pictures and a slide list of 100,000 entries naming them in
// turn (relative names, some in another case), plus a list whose entries are all missing.
struct Show {
    Show() {
        std::string pattern = (fs::temp_directory_path() / "vistarelle-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        folder = pattern;
        fs::create_directories(folder / "pics");
        for (int i = 0; i < kPictureFiles; ++i) {
            std::ofstream(folder / "pics" / name(i), std::ios::binary)
                << std::string(static_cast<std::size_t>(size(i)), 'x');
        }
        std::ofstream list(folder / "Vistarelle.INI", std::ios::binary);
        std::ofstream missing(folder / "Missing.INI", std::ios::binary);
        // Each size is below the entry count, so the signature is the sum of the sizes.
        std::uint32_t signature = 0;
        for (int i = 0; i < kEntryLines; ++i) {
            signature += static_cast<std::uint32_t>(size(i % kPictureFiles));
        }
        list << ";TITLE= Bench Show\r\n;SIGNATURE=" << signature << "\r\n";
        missing << ";TITLE= Bench Show\r\n";
        for (int i = 0; i < kEntryLines; ++i) {
            const int k = i % kPictureFiles;
            list << (i % 2 == 0 ? "pics\\" : "PICS\\") << name(k) << " = " << size(k) << "\r\n";
            missing << "gone\\" << name(k) << "=" << size(k) << "\r\n";
        }
        list_path = plat::device_path_from_host(folder / "Vistarelle.INI");
        missing_path = plat::device_path_from_host(folder / "Missing.INI");
        plat::set_program_path_override(folder / "Vistarelle.exe");
        app.InitAppNames();
        app.SetProfileStore(std::make_shared<plat::store::MemoryProfileStore>());
    }
    ~Show() {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    static std::string name(int i) { return "slide" + std::to_string(1000 + i) + ".jpg"; }
    static int size(int i) { return 1000 + 37 * i; }

    fs::path folder;
    CString list_path;
    CString missing_path;
    CWinApp app;
};

Show& show() {
    static Show instance;
    return instance;
}

void report_lines(benchmark::State& state, std::int64_t lines_per_iteration) {
    state.counters["lines/s"] = benchmark::Counter(
        static_cast<double>(lines_per_iteration) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate);
}

// The line reader alone, through the string entry the loader uses.
void BM_ReadLines(benchmark::State& state) {
    const Show& s = show();
    std::int64_t lines = 0;
    for (auto _ : state) {
        LineReader reader;
        reader.Open(s.list_path, CFile::typeText);
        CString line;
        lines = 0;
        while (reader.ReadLine(line, FALSE)) {
            ++lines;
        }
        benchmark::DoNotOptimize(line);
    }
    report_lines(state, lines);
}
BENCHMARK(BM_ReadLines)->Unit(benchmark::kMillisecond);

// Reader and parser, with every attribute query answered at once with the declared size, so
// that all 100,000 entries are accepted.
void BM_LoadWithAnsweredQueries(benchmark::State& state) {
    const Show& s = show();
    const plat::ScopedFileAttributesHook hook([](LPCTSTR name, WIN32_FILE_ATTRIBUTE_DATA& info) {
        // Every name ends in slideNNNN.jpg; its size follows from NNNN.
        const CString path(name);
        const int digits = path.GetLength() - 8;
        const int i = (path[digits] - u'0') * 1000 + (path[digits + 1] - u'0') * 100 +
                      (path[digits + 2] - u'0') * 10 + (path[digits + 3] - u'0') - 1000;
        info = {};
        info.nFileSizeLow = static_cast<DWORD>(Show::size(i));
        return TRUE;
    });
    INT_PTR accepted = 0;
    for (auto _ : state) {
        SlideList list;
        list.Load(s.list_path);
        accepted = list.m_paths.GetSize();
    }
    if (accepted != kEntryLines) {
        state.SkipWithError("the entries were not accepted");
    }
    report_lines(state, kEntryLines + 2);
}
BENCHMARK(BM_LoadWithAnsweredQueries)->Unit(benchmark::kMillisecond);

// The whole load against the file system, every entry naming a picture that exists.
void BM_LoadFromFiles(benchmark::State& state) {
    const Show& s = show();
    INT_PTR accepted = 0;
    for (auto _ : state) {
        SlideList list;
        list.Load(s.list_path);
        accepted = list.m_paths.GetSize();
    }
    if (accepted != kEntryLines) {
        state.SkipWithError("the entries were not accepted");
    }
    report_lines(state, kEntryLines + 2);
}
BENCHMARK(BM_LoadFromFiles)->Unit(benchmark::kMillisecond);

// The whole load when every entry names a file in a folder that does not exist.
void BM_LoadAllMissing(benchmark::State& state) {
    const Show& s = show();
    for (auto _ : state) {
        SlideList list;
        benchmark::DoNotOptimize(list.Load(s.missing_path));
    }
    report_lines(state, kEntryLines + 1);
}
BENCHMARK(BM_LoadAllMissing)->Unit(benchmark::kMillisecond);

// The attribute queries alone: spelt as on disk, and in another case, which is resolved one
// folder at a time.
void BM_AttributeQueries(benchmark::State& state) {
    const Show& s = show();
    const bool other_case = state.range(0) != 0;
    std::vector<CString> names;
    const CString folder = plat::device_path_from_host(s.folder);
    for (int i = 0; i < kPictureFiles; ++i) {
        CString name = plat::from_utf8(Show::name(i));
        if (other_case) {
            name.MakeUpper();
        }
        names.push_back(folder + u"\\pics\\" + name);
    }
    std::size_t next = 0;
    for (auto _ : state) {
        WIN32_FILE_ATTRIBUTE_DATA info{};
        benchmark::DoNotOptimize(GetFileAttributesEx(names[next], GetFileExInfoStandard, &info));
        next = (next + 1) % names.size();
    }
    state.counters["queries/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AttributeQueries)->Arg(0)->Arg(1)->ArgName("other_case");

constexpr int kFolderPictures = 5'000;

// A folder of 5,000 pictures named in capitals, and two lists naming each once: one spelt as
// the files are, one in small letters, which the loader must match without regard to case.
struct CaseShow {
    CaseShow() {
        std::string pattern = (fs::temp_directory_path() / "vistarelle-case-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        folder = pattern;
        // Full paths, so that the list needs no program folder of its own.
        const std::string device_folder = plat::to_utf8(plat::device_path_from_host(folder)) + "\\";
        std::uint32_t signature = 0;
        std::string exact;
        std::string other;
        for (int i = 0; i < kFolderPictures; ++i) {
            const std::string name = "SLIDE" + std::to_string(10000 + i) + ".JPG";
            std::ofstream(folder / name, std::ios::binary) << std::string(Show::size(i), 'x');
            signature += static_cast<std::uint32_t>(Show::size(i)) % kFolderPictures;
            std::string lower = name;
            for (char& c : lower) {
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            }
            exact += device_folder + name + "=" + std::to_string(Show::size(i)) + "\r\n";
            other += device_folder + lower + "=" + std::to_string(Show::size(i)) + "\r\n";
        }
        const std::string head = ";SIGNATURE=" + std::to_string(signature) + "\r\n";
        std::ofstream(folder / "exact.ini", std::ios::binary) << head << exact;
        std::ofstream(folder / "other.ini", std::ios::binary) << head << other;
        exact_path = plat::device_path_from_host(folder / "exact.ini");
        other_path = plat::device_path_from_host(folder / "other.ini");
    }
    ~CaseShow() {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    fs::path folder;
    CString exact_path;
    CString other_path;
};

CaseShow& case_show() {
    static CaseShow instance;
    return instance;
}

void load_case_list(benchmark::State& state, const CString& list_path) {
    show();  // the application object and its settings in memory
    INT_PTR accepted = 0;
    for (auto _ : state) {
        SlideList list;
        list.Load(list_path);
        accepted = list.m_paths.GetSize();
    }
    if (accepted != kFolderPictures) {
        state.SkipWithError("the entries were not accepted");
    }
    report_lines(state, kFolderPictures + 1);
}

void BM_LoadExactCase(benchmark::State& state) {
    load_case_list(state, case_show().exact_path);
}
BENCHMARK(BM_LoadExactCase)->Unit(benchmark::kMillisecond);

void BM_LoadOtherCase(benchmark::State& state) {
    load_case_list(state, case_show().other_path);
}
BENCHMARK(BM_LoadOtherCase)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    case_show();  // made once, before any timing
    bench_common::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Names spelt in another case may cost no more than twice the exact spelling.
    reporter.print_ratios({{"BM_LoadOtherCase", "BM_LoadExactCase"}}, 2.0);
    benchmark::Shutdown();
    return 0;
}
