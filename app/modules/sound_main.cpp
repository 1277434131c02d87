// The audio export of the batch commands: the built-in synthesizer's sound
// and libsndfile, without any window library.
#include <iostream>

#include "app/batch_files.h"
#include "app/export_audio_batch.h"
#include "app/program_modules.h"

extern "C" __attribute__((visibility("default"))) int orv_sound_main(int, char**,
                                                                     const orv::CommandLine* line) {
    orv::PrepareBatchRun();
    return orv::RunExportAudioCommand(line->outputPath, line->inputPath, std::cerr);
}
