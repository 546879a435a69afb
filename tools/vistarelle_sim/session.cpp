/*
 * Runs a parsed script against the program. RunSession sets the program folder and settings store,
 * builds a HeadlessHost and an Observer, and queues every step on the host. It then enters
 * AfxWinMain, which takes queued entries as the program waits. Steps that can fail set the shared
 * `failed` flag and report through options.errors, prefixed by where(). The queued lambdas hold
 * references to options, observer, failed and timer in RunSession's frame, so they are valid only
 * while AfxWinMain runs inside that call.
 */
#include "tools/vistarelle_sim/session.h"

#include <cerrno>
#include <chrono>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>

#include "app/main_frame.h"
#include "platform/base/module.h"
#include "platform/framework/app_main.h"
#include "platform/framework/winapp.h"
#include "platform/host/headless_host.h"
#include "platform/imgdec/decode_ahead.h"
#include "platform/store/file_profile_store.h"
#include "platform/store/memory_profile_store.h"
#include "platform/window/user.h"
#include "tools/vistarelle_sim/observer.h"

namespace vistarelle::sim {
namespace {

using plat::host::HeadlessHost;
using plat::window::InputKind;

// How long `settle` waits for decoding ahead at the most: only a worker that hangs takes this
// long, and the script then fails instead of hanging with it.
constexpr std::chrono::seconds kSettleLimit{120};

// How a problem with the step on the script's `line` starts.
std::string where(const SessionOptions& options, int line) {
    return options.program_in_errors ? *options.program_in_errors + ": "
                                     : "line " + std::to_string(line) + ": ";
}

// Pointer, key and wait steps go straight to the host's queue. The rest become callbacks that run
// when the program reaches them.
void AddStep(HeadlessHost& host, Observer& observer, const ScriptStep& step,
             const SessionOptions& options, bool& failed) {
    switch (step.kind) {
        case StepKind::wait:
            // The parser refuses negative ms, so this cast cannot wrap.
            host.add_advance_ms(static_cast<std::uint64_t>(step.ms));
            break;
        case StepKind::idle:
            // Real time passes while the program waits; the virtual clock stands still, so
            // no timer fires and only background work goes on.
            host.add_step([ms = step.ms](HeadlessHost&) {
                // Blocks the thread the program is waiting on for that long.
                std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            });
            break;
        case StepKind::settle:
            // Like idle, but for as long as the picture named ahead is still queued or being
            // decoded: what follows meets the worker at rest, however busy the machine is.
            host.add_step([&options, line = step.line, &failed](HeadlessHost&) {
                // False only after kSettleLimit passes with the worker still busy.
                if (!plat::imgdec::wait_until_ahead_idle(kSettleLimit)) {
                    failed = true;
                    if (options.errors != nullptr) {
                        *options.errors << where(options, line)
                                        << "decoding ahead did not settle\n";
                    }
                }
            });
            break;
        case StepKind::down:
            host.add_stylus(InputKind::stylus_down, step.x, step.y);
            break;
        case StepKind::move:
            host.add_stylus(InputKind::stylus_move, step.x, step.y);
            break;
        case StepKind::up:
            host.add_stylus(InputKind::stylus_up, step.x, step.y);
            break;
        case StepKind::tap:
            host.add_tap(step.x, step.y);
            break;
        case StepKind::key:
            host.add_key(step.virtual_key, step.modifiers);
            break;
        case StepKind::command:
            // Posts rather than sends, so the frame handles the command from its queue after this
            // callback returns. A missing frame or a failed post both count as failure.
            host.add_step([id = step.command, &options, line = step.line, &failed](HeadlessHost&) {
                CMainFrame* frame = MainFrame();
                // As a menu sends it: high word 0, no control.
                if (frame == nullptr || !PostMessage(frame->GetSafeHwnd(), WM_COMMAND, id, 0)) {
                    failed = true;
                    if (options.errors != nullptr) {
                        *options.errors << where(options, line) << "no main window for command\n";
                    }
                }
            });
            break;
        case StepKind::shot:
            host.add_step([path = step.path, &options, line = step.line, &failed](HeadlessHost& h) {
                // Presents the screen before write_png reads it.
                plat::window::present_now();
                // A failure to create folders is ignored here and shows up as write_png failing.
                std::error_code ignored;
                const auto parent = std::filesystem::path(path).parent_path();
                if (!parent.empty()) {
                    std::filesystem::create_directories(parent, ignored);
                }
                // errno is cleared so that only a cause set by write_png is reported. A zero cause
                // adds no reason to the message.
                errno = 0;
                if (!h.write_png(path)) {
                    // errno is captured at once, because absolute() and the stream writes below
                    // may change it.
                    const int cause = errno;
                    failed = true;
                    if (options.errors != nullptr) {
                        *options.errors << where(options, line) << "cannot write "
                                        << std::filesystem::absolute(path, ignored).string();
                        if (cause != 0) {
                            *options.errors << ": " << std::generic_category().message(cause);
                        }
                        *options.errors << '\n';
                    }
                }
            });
            break;
        case StepKind::dump:
            // std::endl flushes, so a reader of the dump stream sees each line as soon as the step
            // runs.
            host.add_step([&observer, &options](HeadlessHost&) {
                if (options.dump != nullptr) {
                    *options.dump << observer.DumpJson() << std::endl;
                }
            });
            break;
    }
}

// Times each step on the wall clock: a step ends when the program next waits for a step.
class StepTimer {
public:
    // The ScriptStep pointer refers into script.steps, which outlives the timer for the whole run.
    explicit StepTimer(std::ostream& out) : out_(out) {}

    void Begin(const ScriptStep& step) {
        // Ending the previous step first makes each step's time run until the next step begins.
        End();
        current_ = &step;
        started_ = std::chrono::steady_clock::now();
    }
    void End() {
        if (current_ == nullptr) {
            return;
        }
        const auto took = std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::steady_clock::now() - started_);
        // One tab-separated line per step, for example "3<TAB>tap 10 20<TAB>1520".
        out_ << current_->line << '\t' << current_->text << '\t' << took.count() << '\n';
        current_ = nullptr;
    }

private:
    std::ostream& out_;
    const ScriptStep* current_ = nullptr;
    std::chrono::steady_clock::time_point started_;
};

}  // namespace

// Returns 2 when there is no app object, any step failed, or AfxWinMain threw, and 0 otherwise.
int RunSession(const Script& script, const SessionOptions& options) {
    if (options.program_dir) {
        // The folder is set before anything reads the program's path.
        plat::set_program_path_override(*options.program_dir);
    }
    CWinApp* app = AfxGetApp();
    if (app == nullptr) {
        return 2;
    }
    if (options.profile) {
        app->SetProfileStore(std::make_shared<plat::store::FileProfileStore>(*options.profile));
    } else if (!options.own_store_when_no_profile) {
        app->SetProfileStore(std::make_shared<plat::store::MemoryProfileStore>());
    }

    HeadlessHost host;
    host.set_present_listener(options.on_present);
    // The observer stamps its records with the host's virtual clock, not wall time.
    Observer observer([&host] { return host.now_ms(); }, options.trace);
    bool failed = false;
    std::optional<StepTimer> timer;
    if (options.timings != nullptr) {
        timer.emplace(*options.timings);
    }
    for (const ScriptStep& step : script.steps) {
        if (timer) {
            // Begin is queued before the before_step hook and the step itself, so the hook's time
            // counts toward that step.
            host.add_step([&timer, &step](HeadlessHost&) { timer->Begin(step); });
        }
        if (options.before_step) {
            // The step is copied into the lambda, while options is shared by reference.
            host.add_step([&options, step](HeadlessHost&) { options.before_step(step); });
        }
        AddStep(host, observer, step, options, failed);
    }
    if (timer) {
        // Queued after the last step, so the last step is timed until the program next waits.
        host.add_step([&timer](HeadlessHost&) { timer->End(); });
    }
    try {
        AfxWinMain();
    } catch (const std::exception& e) {
        if (options.errors != nullptr) {
            *options.errors << "the program did not end: " << e.what() << '\n';
        }
        failed = true;
    }
    if (timer) {
        // Covers a run that ended before reaching the queued End. Calling End twice writes nothing
        // more, because current_ is null after the first call.
        timer->End();  // a step that ended the program
        options.timings->flush();
    }
    // The store is cleared in every case, including the program's own store when it was kept.
    app->SetProfileStore(nullptr);
    return failed ? 2 : 0;
}

}  // namespace vistarelle::sim
