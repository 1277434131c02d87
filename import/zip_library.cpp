/*
 * libzip is loaded with dlopen and its functions are looked up by name into a table of typed
 * pointers. The first call of OpenZipLibrary settles the outcome for the process, so a failed load
 * is not tried again.
 */
#include "import/zip_library.h"

#include <dlfcn.h>

namespace orv {

namespace {

struct Opened {
    ZipLibrary library;
    std::string why;
    bool ok = false;
};

Opened Open() {
    Opened opened;
    void* handle = dlopen(ORV_LIBZIP_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // dlerror clears its message when read, so it is called once and kept.
        const char* reason = dlerror();
        opened.why = std::string(ORV_LIBZIP_SONAME " cannot be loaded") +
                     (reason ? std::string(": ") + reason : std::string());
        return opened;
    }
// The first name not found ends Open with ok still false, so a partly filled table is never handed
// out.
#define ORV_ZIP_RESOLVE(name)                                                                      \
    opened.library.name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name));               \
    if (!opened.library.name) {                                                                    \
        opened.why = ORV_LIBZIP_SONAME " has no " #name;                                           \
        return opened;                                                                             \
    }
    ORV_ZIP_FUNCTIONS(ORV_ZIP_RESOLVE)
#undef ORV_ZIP_RESOLVE
    // The handle stays open for the life of the process.
    opened.ok = true;
    return opened;
}

} // namespace

const ZipLibrary* OpenZipLibrary(std::string& why) {
    static const Opened opened = Open();
    if (!opened.ok) {
        why = opened.why;
        return nullptr;
    }
    return &opened.library;
}

} // namespace orv
