// Part of the test program, not a test. FluidSynth loads a SoundFont with
// OpenMP, whose own synchronisation ThreadSanitizer cannot see: what libgomp
// does is left out of its reports.
#if defined(__SANITIZE_THREAD__)
extern "C" const char* __tsan_default_suppressions() {
    return "called_from_lib:libgomp.so.1\n";
}
#endif
