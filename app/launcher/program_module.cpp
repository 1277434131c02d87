/*
 * Finds a module's shared library, loads it, looks up its entry by name and runs that with the
 * program's arguments. `line` is passed on untouched and may be null, as it is for the window
 * module.
 */
#include "app/launcher/program_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <iostream>
#include <string>

#include "app/program_paths.h"
#include "platform/start_trace.h"

namespace orv {

int RunProgramModule(const ProgramModule& module, const char* moduleDirectory, int argc,
                     char** argv, const CommandLine* line) {
    const std::string programDirectory = RunningProgramDirectory();
    std::string path;
    // When neither file exists, `path` keeps the second folder's name and dlopen fails on it. Each
    // path contains a slash, so dlopen does not search the system's library folders.
    for (const std::string& folder : {programDirectory, programDirectory + "/" + moduleDirectory}) {
        path = folder + "/" + module.file;
        if (::access(path.c_str(), F_OK) == 0) break;
    }
    void* library = ::dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    auto entry =
        library ? reinterpret_cast<ProgramModuleMain>(::dlsym(library, module.entry)) : nullptr;
    // Covers both a library that did not load and one without the entry; dlerror describes
    // whichever came last.
    if (!entry) {
        std::cerr << "worvela: error while loading shared libraries: " << ::dlerror() << "\n";
        return 127;
    }
    platform::TraceStart(module.file);
    // The module stays loaded to the end: its objects live until exit.
    return entry(argc, argv, line);
}

} // namespace orv
