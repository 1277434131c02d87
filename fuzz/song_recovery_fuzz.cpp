/*
 * Hands each libFuzzer input to CheckRecoveryFile by way of RunCheck.
 */
#include "fuzz/fuzz_entry.h"
#include "fuzz/pipeline_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return orv::fuzz::RunCheck(orv::fuzz::CheckRecoveryFile, data, size);
}
