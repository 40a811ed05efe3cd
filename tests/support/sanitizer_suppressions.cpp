// Linked into the test binaries of a sanitizer build only. LeakSanitizer
// reads these at exit: fontconfig keeps a few blocks of its configuration
// until the process ends, which Qt's font lookup in the toolkit tests
// triggers; a leak of our own still fails.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
