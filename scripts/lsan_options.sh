# LeakSanitizer's settings for every run of the sanitizer build (sourced by scripts/test.sh,
# scripts/run_programs.sh and scripts/shuffle_sweep.sh; tools/gamedata/CMakeLists.txt spells the
# same string for the demo it records):
#  - suppressions: tests/lsan.supp, what OSMesa, fontconfig and assimp keep for good;
#  - intercept_tls_get_addr=0: the sanitizer runtime of clang 14 watches each dynamic TLS block
#    (a thread's block of a library loaded at run time, such as Mesa's) and, when the block starts
#    16 bytes past a page, reads its bounds from the 16 bytes before it, a layout of older glibc
#    versions. glibc now takes the block from malloc, and those 16 bytes are the allocator's chunk
#    header: the leak check at exit then scans a range that is not memory and dies ("Tracer
#    caught signal 11"), as often as the heap happens to put such a block there. Unwatched, the
#    blocks are still scanned as the pieces of the heap they are, reached through glibc's own
#    tables, so nothing they point to is reported as leaked. scripts/test.sh checks both with
#    bin/lsan_tls_probe.
# Sets `lsan_options`; `root` must name the repository.
lsan_options="suppressions=$root/tests/lsan.supp:print_suppressions=0:intercept_tls_get_addr=0"
