// libzip, opened when the first compressed MusicXML file is read rather than
// when the program starts: with its own dependencies (libcrypto among them) it
// would take longer to load than a batch export takes to run.
#pragma once

#include <zip.h>

#include <string>

namespace orv {

// The libzip functions the archive reader calls.
#define ORV_ZIP_FUNCTIONS(X)                                                                       \
    X(zip_error_init)                                                                              \
    X(zip_error_fini)                                                                              \
    X(zip_error_strerror)                                                                          \
    X(zip_source_buffer_create)                                                                    \
    X(zip_source_free)                                                                             \
    X(zip_open_from_source)                                                                        \
    X(zip_discard)                                                                                 \
    X(zip_get_error)                                                                               \
    X(zip_get_num_entries)                                                                         \
    X(zip_get_name)                                                                                \
    X(zip_name_locate)                                                                             \
    X(zip_fopen_index)                                                                             \
    X(zip_fread)                                                                                   \
    X(zip_file_get_error)                                                                          \
    X(zip_fclose)

struct ZipLibrary {
#define ORV_ZIP_POINTER(name) decltype(&::name) name = nullptr;
    ORV_ZIP_FUNCTIONS(ORV_ZIP_POINTER)
#undef ORV_ZIP_POINTER
};

// The library, opened once for the process; null with `why` set when it
// cannot be opened or lacks a function.
const ZipLibrary* OpenZipLibrary(std::string& why);

} // namespace orv
