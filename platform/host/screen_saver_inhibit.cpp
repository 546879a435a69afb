/*
 * Asks the desktop's screen-saver service over the session bus to hold off the screen saver,
 * loading the bus library at run time. The constructor opens a private connection only when a
 * session bus is named. hold sends Inhibit without waiting for its answer. release then collects
 * the cookie from that pending answer and sends UnInhibit with it. close drops the connection,
 * which also ends any hold.
 */
#include "platform/host/private/screen_saver_inhibit.h"

#include <dbus/dbus.h>
#include <dlfcn.h>

#include <cstdlib>
#include <string_view>

namespace plat::host {
namespace {

// Used both as the service name and as the interface name of each call.
constexpr const char* kService = "org.freedesktop.ScreenSaver";
constexpr const char* kPath = "/org/freedesktop/ScreenSaver";
// Bounds how long release can block on the answer to Inhibit.
constexpr int kAnswerTimeoutMs = 1000;

// The few functions of the bus library this needs, found when it is opened.
struct Bus {
    decltype(&::dbus_error_init) error_init = nullptr;
    decltype(&::dbus_error_free) error_free = nullptr;
    decltype(&::dbus_bus_get_private) get_private = nullptr;
    decltype(&::dbus_connection_set_exit_on_disconnect) set_exit_on_disconnect = nullptr;
    decltype(&::dbus_connection_close) close = nullptr;
    decltype(&::dbus_connection_unref) unref = nullptr;
    decltype(&::dbus_message_new_method_call) new_call = nullptr;
    decltype(&::dbus_message_append_args) append_args = nullptr;
    decltype(&::dbus_message_get_args) get_args = nullptr;
    decltype(&::dbus_message_unref) message_unref = nullptr;
    decltype(&::dbus_connection_send_with_reply) call = nullptr;
    decltype(&::dbus_pending_call_block) block = nullptr;
    decltype(&::dbus_pending_call_steal_reply) steal_reply = nullptr;
    decltype(&::dbus_pending_call_unref) pending_unref = nullptr;
    decltype(&::dbus_connection_flush) flush = nullptr;
    decltype(&::dbus_connection_send) send = nullptr;
};

template <class F>
bool find(void* library, const char* name, F& function) {
    function = reinterpret_cast<F>(dlsym(library, name));
    return function != nullptr;
}

const Bus* bus() {
    // Runs once per process; a failed load stays null, so later calls neither retry nor reopen the
    // library.
    static const Bus* const loaded = []() -> const Bus* {
        void* library = dlopen(VISTARELLE_DBUS_SONAME, RTLD_LAZY | RTLD_LOCAL);
        if (library == nullptr) {
            return nullptr;
        }
        // Static so that the returned pointer outlives the lambda.
        static Bus b;
        // The chain stops at the first missing function, and any missing one makes the whole bus
        // unusable.
        const bool all =
            find(library, "dbus_error_init", b.error_init) &&
            find(library, "dbus_error_free", b.error_free) &&
            find(library, "dbus_bus_get_private", b.get_private) &&
            find(library, "dbus_connection_set_exit_on_disconnect", b.set_exit_on_disconnect) &&
            find(library, "dbus_connection_close", b.close) &&
            find(library, "dbus_connection_unref", b.unref) &&
            find(library, "dbus_message_new_method_call", b.new_call) &&
            find(library, "dbus_message_append_args", b.append_args) &&
            find(library, "dbus_message_get_args", b.get_args) &&
            find(library, "dbus_message_unref", b.message_unref) &&
            find(library, "dbus_connection_send_with_reply", b.call) &&
            find(library, "dbus_pending_call_block", b.block) &&
            find(library, "dbus_pending_call_steal_reply", b.steal_reply) &&
            find(library, "dbus_pending_call_unref", b.pending_unref) &&
            find(library, "dbus_connection_flush", b.flush) &&
            find(library, "dbus_connection_send", b.send);
        return all ? &b : nullptr;
    }();
    return loaded;
}

// A session bus that is named; never one started just for this.
bool session_bus_named() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // An address starting with "disabled:" counts as no bus, so nothing tries to reach it.
    return address != nullptr && *address != '\0' &&
           !std::string_view(address).starts_with("disabled:");
}

// The cookie that names a hold, from the service's answer; 0 when it refused or is not there.
dbus_uint32_t cookie_from(const Bus& b, DBusPendingCall* pending) {
    // Waits until the answer arrives or the timeout given at sending runs out.
    b.block(pending);
    DBusMessage* reply = b.steal_reply(pending);
    b.pending_unref(pending);
    if (reply == nullptr) {
        return 0;
    }
    DBusError error;
    b.error_init(&error);
    dbus_uint32_t cookie = 0;
    // An error reply or one without a uint32 leaves the cookie at 0.
    if (!b.get_args(reply, &error, DBUS_TYPE_UINT32, &cookie, DBUS_TYPE_INVALID)) {
        cookie = 0;
    }
    b.error_free(&error);
    b.message_unref(reply);
    return cookie;
}

}  // namespace

ScreenSaverInhibit::ScreenSaverInhibit() {
    if (!session_bus_named()) {
        return;
    }
    const Bus* b = bus();
    if (b == nullptr) {
        return;
    }
    DBusError error;
    b->error_init(&error);
    // A private connection can be closed here without touching a shared one the process might
    // hold.
    DBusConnection* connection = b->get_private(DBUS_BUS_SESSION, &error);
    b->error_free(&error);
    if (connection == nullptr) {
        return;
    }
    // Without this the library would end the process when the bus goes away.
    b->set_exit_on_disconnect(connection, FALSE);
    connection_ = connection;
}

// release runs first because it still needs the connection that close drops.
ScreenSaverInhibit::~ScreenSaverInhibit() {
    release();
    close();
}

void ScreenSaverInhibit::hold() {
    if (connection_ == nullptr || held_) {
        return;
    }
    const Bus* b = bus();
    auto* connection = static_cast<DBusConnection*>(connection_);
    DBusMessage* request = b->new_call(kService, kPath, kService, "Inhibit");
    if (request == nullptr) {
        return;
    }
    const char* application = "Vistarelle";
    const char* reason = "Playing a slide show";
    DBusPendingCall* pending = nullptr;
    // The answer is not awaited here. The pending call is kept for release, and flushing sends
    // Inhibit right away.
    if (b->append_args(request, DBUS_TYPE_STRING, &application, DBUS_TYPE_STRING, &reason,
                       DBUS_TYPE_INVALID) &&
        b->call(connection, request, &pending, kAnswerTimeoutMs) && pending != nullptr) {
        b->flush(connection);
        pending_ = pending;
        held_ = true;
    }
    b->message_unref(request);
}

void ScreenSaverInhibit::release() {
    // Cleared first, so a second release does nothing even when the steps below fail.
    if (!held_) {
        return;
    }
    held_ = false;
    const Bus* b = bus();
    auto* connection = static_cast<DBusConnection*>(connection_);
    const dbus_uint32_t cookie = cookie_from(*b, static_cast<DBusPendingCall*>(pending_));
    pending_ = nullptr;
    // After close, connection_ is null, so every later hold returns at once.
    if (cookie == 0) {
        // No service answers on this bus: it is not asked again.
        close();
        return;
    }
    if (DBusMessage* request = b->new_call(kService, kPath, kService, "UnInhibit")) {
        dbus_uint32_t named = cookie;
        if (b->append_args(request, DBUS_TYPE_UINT32, &named, DBUS_TYPE_INVALID)) {
            // No reply is asked for. The request is sent and forgotten.
            b->send(connection, request, nullptr);
            b->flush(connection);
        }
        b->message_unref(request);
    }
}

void ScreenSaverInhibit::close() {
    if (connection_ == nullptr) {
        return;
    }
    const Bus* b = bus();
    auto* connection = static_cast<DBusConnection*>(connection_);
    // The service forgets a hold whose connection closes, too.
    b->close(connection);
    b->unref(connection);
    connection_ = nullptr;
}

}  // namespace plat::host
