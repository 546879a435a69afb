// A codec library opened when its first picture is met rather than when the program starts.
// Some codecs bring large decoders of their own and run initialisers when loaded, a cost every
// start would pay, and memory every process would hold, whether or not it ever meets such a
// picture. Calls go through function pointers bound by name; the library's header still gives
// their types.
#pragma once

#include <dlfcn.h>

namespace plat::imgdec {

class CodecLibrary {
public:
    // `soname`: the name the program was built against, so that the calls match the header.
    explicit CodecLibrary(const char* soname) : handle_(dlopen(soname, RTLD_NOW | RTLD_LOCAL)) {}
    ~CodecLibrary() {
        if (handle_ != nullptr) {
            dlclose(handle_);
        }
    }
    CodecLibrary(const CodecLibrary&) = delete;
    CodecLibrary& operator=(const CodecLibrary&) = delete;

    bool loaded() const { return handle_ != nullptr; }

    // Points `function` at the library's symbol `name`; false (and null) when it has none.
    template <typename Function>
    bool bind(const char* name, Function*& function) const {
        void* symbol = handle_ != nullptr ? dlsym(handle_, name) : nullptr;
        function = reinterpret_cast<Function*>(symbol);
        return function != nullptr;
    }

private:
    void* handle_;
};

}  // namespace plat::imgdec
